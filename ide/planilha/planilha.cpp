#include "ide/planilha/planilha.h"

#include "ide/common/pastas.h"
#include "ide/common/texto.h"
#include "ide/modelos/modelos.h"

#include <optional>

namespace korvel::planilha {
namespace {

std::vector<std::string> memorias() {
    std::vector<std::string> v{"Memória Inicial"};
    for (int m = 1; m <= 20; ++m)
        v.push_back("M" + decimal(m));
    return v;
}

const std::array<std::vector<std::string>, num_combos>& tabela_itens() {
    static const std::array<std::vector<std::string>, num_combos> t = [] {
        const std::vector<std::string> tipo{"Tipo", "Leitura", "Escrita"};
        const std::vector<std::string> qtd{"Quantidade de Memórias", "1", "2", "3", "4"};
        std::vector<std::string> qtd_vazio = qtd;
        qtd_vazio.emplace_back(); // the sixth, empty item of blocks 2 and 3
        const std::vector<std::string> mem = memorias();
        return std::array<std::vector<std::string>, num_combos>{
            std::vector<std::string>{"Temporizador", "T1", "T2", "T3"},
            std::vector<std::string>{"Porta de Comunicação", "Porta1"},
            tipo,
            qtd,
            mem,
            tipo,
            qtd_vazio,
            mem,
            tipo,
            qtd_vazio,
            mem};
    }();
    return t;
}

struct Bloco {
    bool escrita;
    int primeira;
    int quantidade;
};

// The block whose three combos start at `k`, when all three name a choice.
std::optional<Bloco> bloco(const EstadoPlanilha& e, int k) {
    const int tipo = e[k], qtd = e[k + 1], mem = e[k + 2];
    if (tipo < 1 || tipo > 2 || qtd < 1 || qtd > 4 || mem < 1 || mem > 20) return std::nullopt;
    return Bloco{tipo == 2, mem, qtd};
}

void corpo(std::vector<std::string>& l, const std::string& t, const Bloco& b) {
    const std::string f = decimal(b.primeira), n = decimal(b.quantidade);
    l.push_back("CRC=0xffff;");
    l.push_back(b.escrita ? "uart_puts(\"WBM\");" : "uart_puts(\"RBM\");");
    l.push_back("uart_putc(" + f + ");");
    l.push_back("uart_putc(" + n + ");");
    l.push_back("CRC=CRC-" + f + "-" + n + ";");
    if (b.escrita) {
        for (int m = b.primeira; m < b.primeira + b.quantidade; ++m) {
            const std::string mm = "M[" + decimal(m) + "]";
            l.push_back("uart_putc(" + mm + ">>8);");
            l.push_back("uart_putc(" + mm + " & 0xff);");
            // Both bytes as sent: a sign-extended high byte would put a negative memory 256 off.
            l.push_back("CRC=CRC-((" + mm + ">>8) & 0xff)-(" + mm + " & 0xff);");
        }
    }
    l.push_back("uart_putc(CRC>>8);");
    l.push_back("uart_putc(CRC & 0xff);");
    l.push_back("uart_putc(13);");
    l.push_back("AT[" + t + "]=AT[" + t + "]+1;");
    l.push_back("}");
}

} // namespace

const std::vector<std::string>& itens_combo(int k) {
    return tabela_itens().at(static_cast<std::size_t>(k));
}

CodigoPlanilha gera_codigo_comunicacao(const EstadoPlanilha& e) {
    CodigoPlanilha c;
    const auto b1 = bloco(e, tipo_1);
    if (e[temporizador] < 1 || e[temporizador] > 3 || !b1) return c;
    const std::string t = decimal(e[temporizador]);
    auto& l = c.planilha.linhas;
    l.push_back("unsigned char i;");
    // The timer restarts itself: its enable is the negation of its done bit.
    l.push_back("IT[" + t + "]=!T[" + t + "];");
    l.push_back("if (AT[" + t + "]==2) {");
    corpo(l, t, *b1);
    c.agenda.push_back({1, b1->escrita, b1->primeira, b1->quantidade, 2});
    int x = b1->quantidade + 5;
    for (int k : {2, 3}) {
        const auto b = bloco(e, k == 2 ? tipo_2 : tipo_3);
        if (!b) continue;
        l.push_back("if (AT[" + t + "]==" + decimal(x) + ") {");
        corpo(l, t, *b);
        c.agenda.push_back({k, b->escrita, b->primeira, b->quantidade, x});
        x += 3 + b->quantidade;
    }
    c.planilha.planilha_ativa = true;
    c.planilha.ciclo_comunicacao = x + 4;
    c.planilha.temporizador = "T" + t;
    return c;
}

std::optional<Mensagem> verifica_pasta_planilha(const std::filesystem::path& dir_inicial,
                                                int tipo_controlador) {
    const auto m = modelos::modelo(tipo_controlador);
    if (!m || !m->pasta_planilha) return std::nullopt;
    const std::filesystem::path pasta = resolve_pasta(dir_inicial, m->pasta_firmware);
    std::error_code ec;
    if (std::filesystem::is_directory(pasta, ec)) return std::nullopt;
    return Mensagem{"A pasta de firmware \"" + pasta.string() + "\" não foi encontrada.", "ERRO !!!",
                    TipoCaixa::titulada};
}

} // namespace korvel::planilha
