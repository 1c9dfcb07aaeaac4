// A simulator's side of the link against whatever answers on the socket. The input is a list of
// steps: the program's requests (connect, advise, unadvise, poke, request, giving up on one), the
// server's frames (well formed, of any kind and item) or raw bytes, cut at a place the first byte
// sets, and the loss or the end of the link. Whatever comes, the client writes only whole client
// frames, answers each request once, delivers values only for items whose hot link the server
// accepted and the program still holds, and announces its end at most once, after everything else.

#include "fuzz/leitor_entrada.h"
#include "ponte/conversa_cliente.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace korvel::ponte;

namespace {

constexpr const char* itens[] = {"enviadde", "ENVIADDE", "I1", "M15", "Q1", "fim"};

bool do_cliente(Tipo t) {
    switch (t) {
    case Tipo::conecta:
    case Tipo::advise:
    case Tipo::unadvise:
    case Tipo::poke:
    case Tipo::request:
    case Tipo::fim:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    korvel::fuzz::LeitorEntrada in{data + 1, size - 1};
    const std::size_t corte = 1 + data[0] % 23;

    ConversaCliente c;
    std::string saida;
    std::map<ConversaCliente::IdPedido, std::string> advises; // request -> item, until answered
    std::vector<ConversaCliente::IdPedido> abertos;           // asked, not yet answered nor given up
    std::set<ConversaCliente::IdPedido> respondidos;
    std::set<std::string> ligados; // accepted hot links the program holds, by name key
    bool fim_anunciado = false;

    // Takes every answer and delivery; a delivery must name a held hot link.
    const auto confere = [&] {
        for (auto it = abertos.begin(); it != abertos.end();) {
            auto r = c.resposta(*it);
            if (!r) {
                ++it;
                continue;
            }
            if (!respondidos.insert(*it).second) std::abort();
            if (auto a = advises.find(*it); a != advises.end()) {
                if (r->ok) ligados.insert(chave_nome(a->second));
                advises.erase(a);
            }
            if (c.resposta(*it)) std::abort(); // taken once
            it = abertos.erase(it);
        }
        while (auto e = c.proxima_entrega()) {
            if (fim_anunciado) std::abort();
            if (e->fim) {
                fim_anunciado = true;
                if (!c.terminada()) std::abort();
            } else if (!ligados.count(chave_nome(e->item))) {
                std::abort();
            }
        }
        saida += c.retira_saida();
    };
    const auto pede = [&](Tipo t, const std::string& item, std::string texto) {
        const auto id = c.pede(Mensagem{t, item, std::move(texto)});
        if (t == Tipo::advise) advises[id] = item;
        abertos.push_back(id);
    };
    const auto chega = [&](std::string_view bytes) {
        for (std::size_t i = 0; i < bytes.size(); i += corte) {
            c.recebe(bytes.substr(i, corte));
            confere();
        }
    };

    while (in.n > 0) {
        const std::uint8_t op = in.byte();
        const std::string item = itens[in.byte() % 6];
        switch (op % 10) {
        case 0:
            pede(Tipo::conecta, "", "Korvel1|Editor LADDER >>> KORVEL1");
            break;
        case 1:
            pede(Tipo::advise, item, "");
            break;
        case 2:
            c.unadvise(item);
            ligados.erase(chave_nome(item));
            break;
        case 3:
            pede(Tipo::poke, item, "1");
            break;
        case 4:
            pede(Tipo::request, item, "");
            break;
        case 5:
            if (!abertos.empty()) {
                c.desiste(abertos.front());
                advises.erase(abertos.front());
                abertos.erase(abertos.begin());
            }
            break;
        case 6: {
            // A frame the server could send: any kind, an item and a short text where they fit.
            Mensagem m{static_cast<Tipo>(1 + in.byte() % 15), item, std::string(in.bytes(in.byte() % 8))};
            if (!tem_item(m.tipo)) m.item.clear();
            if (!tem_texto(m.tipo)) m.texto.clear();
            if (auto q = codifica(m)) chega(*q);
            break;
        }
        case 7:
            chega(in.bytes(in.byte() % 40));
            break;
        case 8:
            c.caiu("o servidor sumiu");
            break;
        default:
            c.encerra();
            break;
        }
        confere();
    }
    c.caiu("fim da entrada");
    confere();
    if (!abertos.empty()) std::abort(); // the end answered every request

    Decodificador d;
    d.alimenta(saida);
    while (auto m = d.proxima())
        if (!do_cliente(m->tipo)) std::abort();
    if (d.erro() != ErroQuadro::nenhum || d.pendentes() != 0) std::abort();
    return 0;
}
