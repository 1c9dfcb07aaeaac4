// A link client to be started by tests as a second process. Opens the conversation, hot-links the
// items given, pokes and requests in the order given, prints one line per event and exits.
//
//   ponte_cliente_teste [--pasta DIR] [--conversa "service|topic"] [--advise ITEM]...
//                       [--poke ITEM=TEXT]... [--request ITEM]... [--ate TEXT] [--tempo MS]
//
// Lines: "conectado", "advise ITEM", "dados ITEM TEXT", "poke ITEM ok", "resposta ITEM TEXT",
// "recusado PEDIDO ITEM: WHY", "encerrado WHY", "erro WHY"; texts with CR, LF, backslash and other
// control bytes escaped (\r, \n, \\, \xHH), so each event is one line.
// Exit: 0 done (or a received text began with --ate), 1 link failed or a request was refused,
// 2 bad arguments, 3 --ate not seen within --tempo, 4 link ended before --ate.

#include "ponte/qt/cliente.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

using korvel::ponte::Cliente;

namespace {

std::string escapa(const std::string& s) {
    std::string r;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\r')
            r += "\\r";
        else if (c == '\n')
            r += "\\n";
        else if (c == '\\')
            r += "\\\\";
        else if (c < 0x20 || c == 0x7F) {
            char b[5];
            std::snprintf(b, sizeof b, "\\x%02X", c);
            r += b;
        } else
            r += ch;
    }
    return r;
}

void linha(const std::string& s) {
    std::fputs(s.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

int uso(const char* porque) {
    std::fprintf(
        stderr,
        "%s\nuso: ponte_cliente_teste [--pasta DIR] [--conversa \"serviço|tópico\"] [--advise ITEM]...\n"
        "     [--poke ITEM=TEXTO]... [--request ITEM]... [--ate TEXTO] [--tempo MS]\n",
        porque);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);

    std::string pasta;
    std::string conversa = "Korvel1|Editor LADDER >>> KORVEL1";
    std::vector<std::string> advises;
    std::vector<std::pair<std::string, std::string>> pokes;
    std::vector<std::string> requests;
    std::string ate;
    bool espera_ate = false;
    int tempo_ms = 10000;

    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (i + 1 >= argc) return uso(("falta o valor de " + a).c_str());
        const std::string v = argv[++i];
        if (a == "--pasta")
            pasta = v;
        else if (a == "--conversa")
            conversa = v;
        else if (a == "--advise")
            advises.push_back(v);
        else if (a == "--request")
            requests.push_back(v);
        else if (a == "--ate") {
            ate = v;
            espera_ate = true;
        } else if (a == "--poke") {
            const auto igual = v.find('=');
            if (igual == std::string::npos || igual == 0) return uso(("poke sem ITEM=TEXTO: " + v).c_str());
            pokes.emplace_back(v.substr(0, igual), v.substr(igual + 1));
        } else if (a == "--tempo") {
            try {
                tempo_ms = std::stoi(v);
            } catch (...) {
                return uso(("tempo inválido: " + v).c_str());
            }
            if (tempo_ms <= 0) return uso(("tempo inválido: " + v).c_str());
        } else {
            return uso(("opção desconhecida: " + a).c_str());
        }
    }

    Cliente cliente(pasta);
    int saida = -1;
    QObject::connect(&cliente, &Cliente::dados, [&](const std::string& item, const std::string& texto) {
        linha("dados " + item + " " + escapa(texto));
        if (espera_ate && saida < 0 && texto.compare(0, ate.size(), ate) == 0) {
            saida = 0;
            app.exit(0);
        }
    });
    QObject::connect(&cliente, &Cliente::encerrado, [&](const std::string& motivo) {
        linha("encerrado " + motivo);
        if (saida < 0) {
            saida = 4;
            app.exit(4);
        }
    });

    if (!cliente.conecta(conversa, tempo_ms)) {
        linha("erro " + cliente.erro());
        return 1;
    }
    linha("conectado");
    bool falhou = false;
    for (const auto& item : advises) {
        if (cliente.advise(item, tempo_ms)) {
            linha("advise " + item);
        } else {
            linha("recusado advise " + item + ": " + cliente.erro());
            falhou = true;
        }
    }
    for (const auto& [item, texto] : pokes) {
        if (cliente.poke(item, texto, tempo_ms)) {
            linha("poke " + item + " ok");
        } else {
            linha("recusado poke " + item + ": " + cliente.erro());
            falhou = true;
        }
    }
    for (const auto& item : requests) {
        if (auto t = cliente.request(item, tempo_ms)) {
            linha("resposta " + item + " " + escapa(*t));
        } else {
            linha("recusado request " + item + ": " + cliente.erro());
            falhou = true;
        }
    }
    if (falhou || !espera_ate) {
        // Hot-link values that came in meanwhile are printed before leaving.
        QTimer::singleShot(0, &app, [&] { app.exit(falhou ? 1 : 0); });
        const int r = app.exec();
        cliente.encerra();
        return r;
    }
    QTimer::singleShot(tempo_ms, &app, [&] {
        if (saida < 0) {
            linha("erro tempo esgotado esperando \"" + escapa(ate) + "\"");
            saida = 3;
            app.exit(3);
        }
    });
    const int r = app.exec();
    cliente.encerra();
    return r;
}
