/*
 * Opens and saves LADDER program files. Opening clears abandoned temporaries and reads the records
 * with a size cap. It refuses a file whose records do not look like program rows, then rebuilds a
 * copy of the program from them. The copy replaces the caller's program only at the end, after
 * which presets gathered on the way go to the simulation. Saving packs the program's table into
 * records and writes their bytes.
 */
#include "ide/editor/arquivo_ld.h"

#include "ide/common/gravacao.h"
#include "ide/common/leitura.h"
#include "ide/common/texto.h"

#include <memory>

namespace korvel::editor {
// A name gains the default extension only when it is non-empty and has none. For example, "motor"
// gets "." plus `extensao_ld` appended, while "motor.txt" is kept as given.
std::filesystem::path com_extensao_padrao(const std::filesystem::path& nome) {
    if (nome.empty() || nome.has_extension()) return nome;
    std::filesystem::path p = nome;
    p += std::string(".") + extensao_ld;
    return p;
}

// Simulation is checked first, so when both are active only its message is shown.
std::optional<Mensagem> recusa_abrir(bool simulacao_ativa, bool depuracao_ativa) {
    if (simulacao_ativa)
        return Mensagem{"Desative a simulação (Simul) antes de abrir um arquivo.", "Atenção !!!",
                        TipoCaixa::titulada};
    if (depuracao_ativa)
        return Mensagem{"Desative a depuração antes de abrir um arquivo.", "Atenção !!!",
                        TipoCaixa::titulada};
    return std::nullopt;
}

LeituraRegistros le_registros(const std::filesystem::path& caminho, Progresso* progresso) {
    LeituraRegistros r;
    // Records beyond the 350th are never read.
    LeituraArquivo lido = le_arquivo(caminho, tamanho_arquivo_ld);
    if (lido.erro) {
        r.erro = std::move(lido.erro);
        return r;
    }
    r.registros = registros_de_bytes(lido.bytes);
    // Progress moves one step per record, after the whole file has been read.
    if (progresso)
        for (std::size_t i = 0; i < r.registros.size(); ++i)
            progresso->avanca(passo_registro_lido);
    return r;
}

std::optional<Mensagem> recusa_arquivo_estranho(const std::filesystem::path& caminho,
                                                std::span<const TRegistroLinha> registros) {
    const std::optional<int> r = registro_estranho(registros);
    if (!r) return std::nullopt;
    // A zero result means no record at all; any other value is the number of the first record that
    // fails the row format.
    const std::string motivo =
        *r == 0 ? "é curto demais para conter uma linha de programa"
                : "o registro " + decimal(*r) + " não tem o formato de uma linha de programa";
    return Mensagem{"O arquivo \"" + caminho.string() + "\" não é um programa LADDER: " + motivo +
                        ".\nO programa do editor não foi alterado.",
                    "ERRO !!!", TipoCaixa::titulada};
}

namespace {

// Presets met while rebuilding, handed on only when the open completes.
class PresetsPendentes final : public PortaSimulacao {
public:
    // Bit changes met while rebuilding are dropped; only presets are kept.
    void solta_bit(operandos::TTipoOperando, int) override {}
    void inverte_bit(operandos::TTipoOperando, int) override {}
    void define_preset(operandos::TTipoOperando familia, int linha, std::int32_t valor) override {
        presets_.push_back({familia, linha, valor});
    }
    void entrega(PortaSimulacao& destino) const {
        for (const Preset& p : presets_)
            destino.define_preset(p.familia, p.linha, p.valor);
    }

private:
    struct Preset {
        operandos::TTipoOperando familia;
        int linha;
        std::int32_t valor;
    };
    std::vector<Preset> presets_;
};

} // namespace

ResultadoAbertura abre_arquivo_ld(const std::filesystem::path& caminho, LadderProgram& programa,
                                  PortaSimulacao& simulacao, Progresso* progresso) {
    ResultadoAbertura res;
    remove_temporarios_abandonados(caminho, opcoes_documento());
    LeituraRegistros leitura = le_registros(caminho, progresso);
    if (leitura.erro) {
        res.mensagens.push_back(std::move(*leitura.erro));
        return res;
    }
    if (auto recusa = recusa_arquivo_estranho(caminho, leitura.registros)) {
        res.recusado = true;
        res.mensagens.push_back(std::move(*recusa));
        return res;
    }
    // Built aside and taken over whole, so nothing changes unless the open completes.
    auto novo = std::make_unique<LadderProgram>(programa);
    PresetsPendentes presets;
    // The copy is emptied from row 1 and numbered before decoding, so the rebuilt rows start from
    // a blank program.
    apaga_linhas_a_partir(*novo, 1, progresso);
    for (int n = 1; n <= num_mensagens_menu; ++n)
        novo->mensagem_menu(n).clear(); // the first MENU row gives them again
    novo->numera_linhas();
    // A decoding warning is reported but does not stop the open; the rows are still built and
    // swapped in.
    if (auto aviso = decodifica_registros(leitura.registros, *novo, res.tabelas, progresso))
        res.mensagens.push_back(std::move(*aviso));
    monta_linhas(*novo, presets, res.tabelas, 1, 0, progresso);

    programa = std::move(*novo);
    // Presets reach the simulation only after the new program has replaced the old one, so a
    // failed open leaves the simulation unchanged.
    presets.entrega(simulacao);
    res.aberto = true;
    return res;
}

std::vector<std::uint8_t> bytes_arquivo_ld(const LadderProgram& programa) {
    // Saving builds the program table, packs it into records and turns those into the file's
    // bytes.
    return bytes_registros(empacota_registros(monta_tabela_programa(programa)));
}

std::optional<Mensagem> salva_arquivo_ld(const std::filesystem::path& caminho,
                                         const LadderProgram& programa) {
    const std::vector<std::uint8_t> bytes = bytes_arquivo_ld(programa);
    if (auto e = grava_arquivo(caminho,
                               std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                               opcoes_documento()))
        return erro_arquivo("salvar", caminho, e.value());
    return std::nullopt;
}

} // namespace korvel::editor
