/*
 * Converts the sheet state to and from the .pcs text, and reads and writes the file.
 * texto_arquivo_pcs writes one decimal per combo. le_texto_pcs walks the text line by line and
 * checks each value against that combo's item list before it builds any state. abre_arquivo_pcs
 * and salva_arquivo_pcs wrap these with the shared file helpers and turn any failure into a
 * message to show.
 */
#include "ide/planilha/arquivo_pcs.h"

#include "ide/common/gravacao.h"
#include "ide/common/leitura.h"
#include "ide/common/texto.h"

namespace korvel::planilha {
namespace {

constexpr const char* titulo_erro = "ERRO !!!";

// Eleven short lines: anything much longer is not a sheet, and is never read whole.
constexpr std::size_t maximo_lido = 4096;

// The message says the sheet is unchanged because every refusal in le_texto_pcs returns no state.
Mensagem invalido(const std::filesystem::path& caminho, const std::string& motivo) {
    return Mensagem{"O arquivo \"" + caminho.string() + "\" não é uma planilha de comunicação: " + motivo +
                        "\nA planilha não foi alterada.",
                    titulo_erro, TipoCaixa::titulada};
}

} // namespace

std::string texto_arquivo_pcs(const EstadoPlanilha& estado) {
    std::string t;
    for (int v : estado)
        t += decimal(v) + "\r\n";
    return t;
}

LeituraPcs le_texto_pcs(std::string_view texto, const std::filesystem::path& caminho) {
    LeituraPcs r;
    // Values collect in a local copy that goes into r only after all eleven lines pass, so one bad
    // line leaves estado empty.
    EstadoPlanilha e{};
    std::size_t pos = 0;
    for (int k = 0; k < num_combos; ++k) {
        // The text ran out before line k+1. For example, "0\r\n0\r\n" stops at k=2 and is reported
        // as having 2 lines.
        if (pos >= texto.size())
            return {std::nullopt, invalido(caminho, "tem " + decimal(k) + " linhas, são precisas " +
                                                        decimal(num_combos) + ".")};
        const std::size_t fim = texto.find('\n', pos);
        std::string_view linha =
            texto.substr(pos, fim == std::string_view::npos ? std::string_view::npos : fim - pos);
        // A last line without a terminator ends the text; anything after the eleventh line is
        // never looked at.
        pos = fim == std::string_view::npos ? texto.size() : fim + 1;
        if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
        const std::string n = decimal(k + 1);
        const auto v = testa_inteiro(linha);
        if (!v) return {std::nullopt, invalido(caminho, "a linha " + n + " não é um número inteiro.")};
        const auto& itens = itens_combo(k);
        // The bound is the combo's item count minus one. The port combo has two items, so 2 is
        // refused and the range is given as 0 a 1.
        if (*v >= static_cast<std::int32_t>(itens.size()))
            return {std::nullopt,
                    invalido(caminho, "a linha " + n + " (" + decimal(*v) + ") não é um item de " +
                                          nome_combo(k) + " (0 a " +
                                          decimal(static_cast<long long>(itens.size()) - 1) + ").")};
        e[static_cast<std::size_t>(k)] = *v;
    }
    r.estado = e;
    return r;
}

LeituraPcs abre_arquivo_pcs(const std::filesystem::path& caminho) {
    remove_temporarios_abandonados(caminho, opcoes_documento());
    // The read is capped at maximo_lido bytes.
    LeituraArquivo lido = le_arquivo(caminho, maximo_lido);
    if (lido.erro) return {std::nullopt, std::move(lido.erro)};
    return le_texto_pcs(std::string(lido.bytes.begin(), lido.bytes.end()), caminho);
}

std::optional<Mensagem> salva_arquivo_pcs(const std::filesystem::path& caminho,
                                          const EstadoPlanilha& estado) {
    // The error code from grava_arquivo becomes a "salvar" message naming the path.
    if (auto ec = grava_arquivo(caminho, texto_arquivo_pcs(estado), opcoes_documento()))
        return erro_arquivo("salvar", caminho, ec.value());
    return std::nullopt;
}

} // namespace korvel::planilha
