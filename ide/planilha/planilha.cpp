/*
 * Holds the sheet's combo item lists and turns a chosen state into the C lines that send up to
 * three memory blocks over the serial line. gera_codigo_comunicacao reads the timer and each
 * block's three combos through bloco. It emits one "if (AT[t]==x)" section per complete block via
 * corpo, and records each block in the agenda with the accumulated time that sends it.
 * aviso_omissoes, using faltas, describes what was chosen but left incomplete.
 * verifica_pasta_planilha checks that the model's firmware folder exists.
 */
#include "ide/planilha/planilha.h"

#include "ide/common/pastas.h"
#include "ide/common/texto.h"
#include "ide/modelos/modelos.h"

#include <optional>

namespace korvel::planilha {
namespace {

std::vector<std::string> memorias() {
    // Item 0 is the title and items 1..20 are M1..M20, so index m names memory m; bloco relies on
    // this.
    std::vector<std::string> v{"Memória Inicial"};
    for (int m = 1; m <= 20; ++m)
        v.push_back("M" + decimal(m));
    return v;
}

const std::array<std::vector<std::string>, num_combos>& tabela_itens() {
    // The table is built once, on the first call; each block gets its own copy of the type, count
    // and memory lists.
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
    // k is the block's type combo. Type 1 is Leitura and 2 is Escrita. Count indexes 1..4 are the
    // counts themselves, so index 5, the empty item, is refused.
    const int tipo = e[k], qtd = e[k + 1], mem = e[k + 2];
    if (tipo < 1 || tipo > 2 || qtd < 1 || qtd > 4 || mem < 1 || mem > 20) return std::nullopt;
    return Bloco{tipo == 2, mem, qtd};
}

// corpo emits the header, first memory and count, then for a write the memory bytes, then the CRC
// and a carriage return. It ends with the brace closing the caller's if. CRC starts at 0xffff and
// loses each sent number. For a read of 2 memories from 3, this gives "RBM", 3, 2 and CRC=CRC-3-2.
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

// Group box of combo k: the timer and the port are in "Controle", then three per block.
std::size_t grupo_de(int k) {
    // For example, k=2 gives box 1, k=7 gives 1+5/3=2, and k=10 gives 1+8/3=3.
    return k < tipo_1 ? 0 : static_cast<std::size_t>(1 + (k - tipo_1) / 3);
}

std::string entre_aspas(std::string_view t) {
    return "\"" + std::string(t) + "\"";
}

// What keeps the timer (k = temporizador) or the block whose combos start at k from the code; empty
// when nothing does.
std::string faltas(const EstadoPlanilha& e, int k, int quantos) {
    std::vector<std::string> falta;
    std::string em_branco;
    for (int c = k; c < k + quantos; ++c) {
        const int i = e[static_cast<std::size_t>(c)];
        const auto& itens = itens_combo(c);
        // Index 0, or anything outside the list, counts as not chosen. An empty item is reported
        // apart as blank, and only the last one found is kept.
        if (i <= 0 || i >= static_cast<int>(itens.size()))
            falta.push_back(entre_aspas(itens.front()));
        else if (itens[static_cast<std::size_t>(i)].empty())
            em_branco = entre_aspas(itens.front()) + " está em branco";
    }
    std::string t;
    if (!falta.empty()) {
        t = "falta escolher " + falta.front();
        // The joined list reads "a", "a e b", or "a, b e c".
        for (std::size_t f = 1; f < falta.size(); ++f)
            t += (f + 1 == falta.size() ? " e " : ", ") + falta[f];
    }
    if (!em_branco.empty()) t += (t.empty() ? "" : "; ") + em_branco;
    return t;
}

std::optional<Mensagem> aviso_omissoes(const EstadoPlanilha& e, bool gerou) {
    const auto escolhido = [&](int k, int quantos) {
        for (int c = k; c < k + quantos; ++c)
            if (e[static_cast<std::size_t>(c)] != 0) return true;
        return false;
    };
    // A sheet with nothing chosen (the port aside) is a sheet turned off, not one left half done.
    if (!escolhido(temporizador, 1) && !escolhido(tipo_1, 9)) return std::nullopt;
    std::string linhas;
    const auto nomeia = [&](int k, int quantos, bool obrigatorio) {
        // Blocks 2 and 3 are named only when one of their combos is chosen; the timer and block 1
        // are always checked.
        if (!obrigatorio && !escolhido(k, quantos)) return;
        const std::string f = faltas(e, k, quantos);
        if (!f.empty()) linhas += "\n" + entre_aspas(grupos[grupo_de(k)]) + ": " + f + ".";
    };
    nomeia(temporizador, 1, true);
    nomeia(tipo_1, 3, true);
    nomeia(tipo_2, 3, false);
    nomeia(tipo_3, 3, false);
    if (linhas.empty()) return std::nullopt;
    return Mensagem{(gerou ? "O código foi gerado sem estes blocos:" : "Nenhum código foi gerado:") + linhas,
                    "Atenção !!!", TipoCaixa::titulada};
}

} // namespace

const std::vector<std::string>& itens_combo(int k) {
    // at throws std::out_of_range for k outside 0..10.
    return tabela_itens().at(static_cast<std::size_t>(k));
}

std::string nome_combo(int k) {
    return entre_aspas(itens_combo(k).front()) + " em " + entre_aspas(grupos[grupo_de(k)]);
}

CodigoPlanilha gera_codigo_comunicacao(const EstadoPlanilha& e) {
    CodigoPlanilha c;
    const auto b1 = bloco(e, tipo_1);
    // Without a timer 1..3 and a complete block 1, no lines are made at all, and the warning says
    // nothing was generated.
    if (e[temporizador] < 1 || e[temporizador] > 3 || !b1) {
        c.aviso = aviso_omissoes(e, false);
        return c;
    }
    const std::string t = decimal(e[temporizador]);
    auto& l = c.planilha.linhas;
    l.push_back("unsigned char i;");
    // The timer restarts itself: its enable is the negation of its done bit.
    l.push_back("IT[" + t + "]=!T[" + t + "];");
    // Block 1 always sends at AT==2.
    l.push_back("if (AT[" + t + "]==2) {");
    corpo(l, t, *b1);
    c.agenda.push_back({1, b1->escrita, b1->primeira, b1->quantidade, 2});
    // Each block advances x by its count plus 3, and a skipped block does not advance it. If block
    // 1 has count 2, x is 7. If block 2 has count 3, it sends at 7 and x becomes 13. If block 3
    // has count 1, it sends at 13 and x becomes 17, so the cycle is 21.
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
    c.aviso = aviso_omissoes(e, true);
    return c;
}

std::optional<Mensagem> verifica_pasta_planilha(const std::filesystem::path& dir_inicial,
                                                int tipo_controlador) {
    const auto m = modelos::modelo(tipo_controlador);
    // Unknown models and models without pasta_planilha give no error.
    if (!m || !m->pasta_planilha) return std::nullopt;
    const std::filesystem::path pasta = resolve_pasta(dir_inicial, m->pasta_firmware);
    std::error_code ec;
    // The error_code overload does not throw; a failed check reads as a missing folder.
    if (std::filesystem::is_directory(pasta, ec)) return std::nullopt;
    return Mensagem{"A pasta de firmware \"" + pasta.string() + "\" não foi encontrada.", "ERRO !!!",
                    TipoCaixa::titulada};
}

} // namespace korvel::planilha
