#include "ide/compiler/driver.h"

#include "ide/common/cp1252.h"
#include "ide/common/gravacao.h"
#include "ide/common/texto.h"
#include "sistema/motivo_sistema.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace korvel::compiler {

namespace fs = std::filesystem;

namespace {

// Progress steps of the compiler phases; the tool wait and the HEX read take the rest of the bar.
constexpr int passo_analise = 8000;
constexpr int passo_geracao = 8000;

Mensagem erro_pasta(const std::string& o_que, const fs::path& caminho, const std::error_code& ec) {
    const bool do_sistema =
        ec.category() == std::generic_category() || ec.category() == std::system_category();
    return {o_que + " \"" + caminho.string() + "\":\r" +
                (do_sistema ? motivo_sistema(ec.value()) : ec.message()),
            titulo_erro};
}

// The analysis's text terms and each row's compare captions, as the debug query list reads them.
std::unique_ptr<compilado::OperandosDepuracao> operandos_depuracao(const ResultadoCompilacao& r,
                                                                   const editor::LadderProgram& p) {
    auto o = std::make_unique<compilado::OperandosDepuracao>();
    for (int l = 1; l <= editor::num_linhas; ++l) {
        for (int c = 1; c <= editor::num_colunas; ++c) {
            o->termos(c, l) = r.termos_analise.termo(l, c);
            const editor::Celula& cel = p.celula(c, l);
            if (cel.tipo == editor::TTipoElemento::COMP) {
                o->comp_p1[l] = cel.parametros[editor::param::comp_p1];
                o->comp_p3[l] = cel.parametros[editor::param::comp_p3];
            }
        }
    }
    return o;
}

// "PLC.c" with CR LF line ends. Written aside and renamed, so a failed write leaves no half source
// and a link placed in the folder is never written through.
std::error_code salva_fonte(const fs::path& arquivo, const std::vector<std::string>& linhas) {
    std::string texto;
    for (const std::string& l : linhas) {
        // The display shows one byte per character: never let one character turn a line into UTF-8.
        texto += utf8_para_cp1252_substituindo(l);
        texto += "\r\n";
    }
    return grava_arquivo(arquivo, texto);
}

std::string texto_ferramenta(const ExecucaoFerramenta& e) {
    std::string t;
    for (const std::string& a : e.argv)
        t += (t.empty() ? "" : " ") + a;
    return t;
}

} // namespace

std::string texto_memoria_usada(int modelo, long long bytes_programa, long long memoria_util) {
    double p = memoria_util > 0
                   ? static_cast<double>(bytes_programa) * 100.0 / static_cast<double>(memoria_util)
                   : 0.0;
    if (modelo == 68) {
        if (p <= 3.4) return "0,0 %";
        p -= 3.4;
    }
    char b[64];
    std::snprintf(b, sizeof b, "%.2f", p);
    std::string t = b;
    for (char& c : t)
        if (c == '.') c = ',';
    return t + " %";
}

DriverCompilacao::DriverCompilacao(ToolRunner& runner, VisorCompilacao& visor)
    : runner_(runner), visor_(visor) {}

DriverCompilacao::~DriverCompilacao() {
    // A tool that reports after the driver is gone must find nothing to call.
    ++*geracao_;
}

void DriverCompilacao::anda(int passo) {
    posicao_ = avanca_barra(posicao_, passo, maximo_progresso);
    visor_.progresso(posicao_);
}

void DriverCompilacao::tick() {
    if (estado_ == Estado::limpando || estado_ == Estado::montando) anda(passo_progresso_);
}

void DriverCompilacao::simul_desabilitado() {
    if (executando()) simul_editado_ = true;
}

bool DriverCompilacao::inicia(const PedidoCompilacao& pedido) {
    if (executando() || pedido.programa == nullptr) return false;
    const editor::LadderProgram& programa = *pedido.programa;

    passo_progresso_ = passo_progresso_compilacao;
    visor_.habilita(BotaoCompilacao::compila, false);
    visor_.habilita(BotaoCompilacao::conecta, false);
    visor_.habilita(BotaoCompilacao::depuracao, false);
    modelo_compilado_ = pedido.tipo_controlador;

    conclusao_ = ConclusaoCompilacao{};
    conclusao_.modelo = pedido.tipo_controlador;
    modelo_ = modelos::modelo(pedido.tipo_controlador);
    if (modelo_) conclusao_.mapa = modelo_->mapa;
    programas_ = pedido.programas;
    simul_editado_ = false;
    saida_ferramentas_.clear();
    posicao_ = 0;
    pasta_escrita_.clear();
    pasta_ferramentas_.clear();

    visor_.abre_status();
    visor_.progresso(0);

    // Model 0 (bad file header) has no row: the compile refuses it like a program error.
    ResultadoCompilacao r = compila(programa, pedido.tipo_controlador, pedido.planilha);
    conclusao_.lista_consultas = compilado::Prepara_Depuracao(*operandos_depuracao(r, programa));
    anda(passo_analise);
    if (r.erro) {
        conclusao_.erro = r.erro;
        termina(FimCompilacao::erro_programa, r.erro->mensagem, true);
        return true;
    }
    anda(passo_geracao);
    conclusao_.expressoes = std::move(r.expressoes);

    // The source goes into the folder under the start-up directory; the tools run under `dir_base`.
    pasta_escrita_ = pasta_firmware_de(pedido.dir_inicial, modelo_->pasta_firmware);
    pasta_ferramentas_ = pasta_firmware_de(pedido.dir_base, modelo_->pasta_firmware);
    conclusao_.pasta = pasta_ferramentas_;
    std::error_code ec;
    if (!fs::is_directory(pasta_escrita_, ec)) {
        if (!ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
        termina(FimCompilacao::erro_pasta, erro_pasta("Não foi possível abrir a pasta", pasta_escrita_, ec),
                false);
        return true;
    }
    const fs::path imagem = pasta_escrita_ / compilado::nome_arquivo_hex;
    fs::remove(imagem, ec);
    if (ec) {
        termina(FimCompilacao::erro_pasta, erro_pasta("Não foi possível apagar", imagem, ec), false);
        return true;
    }
    const fs::path fonte = pasta_escrita_ / "PLC.c";
    if (auto e = salva_fonte(fonte, r.linhas_plc)) {
        termina(FimCompilacao::erro_pasta, erro_pasta("Não foi possível gravar", fonte, e), false);
        return true;
    }
    visor_.passo_concluido(1);

    estado_ = Estado::limpando;
    const ExecucaoFerramenta limpa = executa_make_clean(pasta_ferramentas_, programas_);
    saida_ferramentas_ += "$ " + texto_ferramenta(limpa) + "\n";
    std::weak_ptr<int> vivo = geracao_;
    const int esta = *geracao_;
    runner_.inicia(limpa, [this, vivo, esta](const FimFerramenta& fim) {
        if (auto g = vivo.lock(); g && *g == esta) apos_make_clean(fim);
    });
    return true;
}

bool DriverCompilacao::ferramenta_nao_iniciou(const FimFerramenta& fim, const std::string& programa) {
    saida_ferramentas_ += fim.saida;
    if (fim.como != FimFerramenta::Como::nao_iniciou) {
        if (fim.como == FimFerramenta::Como::caiu)
            saida_ferramentas_ += "\n(interrompido: " + fim.detalhe + ")\n";
        else
            saida_ferramentas_ += "\n(código de saída " + decimal(fim.codigo) + ")\n";
        return false;
    }
    saida_ferramentas_ += "(não iniciou: " + fim.detalhe + ")\n";
    guarda_registro();
    std::string texto = "Não foi possível executar \"" + programa + "\"";
    if (!fim.detalhe.empty()) texto += ":\r" + fim.detalhe;
    texto += "\r\rVerifique se as ferramentas de compilação AVR (make, avr-gcc) estão instaladas.";
    termina(FimCompilacao::ferramenta_ausente, Mensagem{texto, titulo_erro}, true);
    return true;
}

void DriverCompilacao::apos_make_clean(const FimFerramenta& fim) {
    if (ferramenta_nao_iniciou(fim, programas_.make)) return;
    estado_ = Estado::montando;
    const ExecucaoFerramenta monta = executa_make(*modelo_, pasta_ferramentas_, programas_);
    saida_ferramentas_ += "$ " + texto_ferramenta(monta) + "\n";
    std::weak_ptr<int> vivo = geracao_;
    const int esta = *geracao_;
    runner_.inicia(monta, [this, vivo, esta, programa = monta.argv.front()](const FimFerramenta& f) {
        if (auto g = vivo.lock(); g && *g == esta) {
            if (!ferramenta_nao_iniciou(f, programa)) apos_montagem(f);
        }
    });
}

void DriverCompilacao::guarda_registro() {
    // Best effort: the log helps the user, and its failure must not hide the compile's own outcome.
    (void)grava_arquivo(pasta_ferramentas_ / nome_registro_montagem, saida_ferramentas_);
}

void DriverCompilacao::apos_montagem(const FimFerramenta&) {
    guarda_registro();
    const bool existe = fs::exists(pasta_escrita_ / compilado::nome_arquivo_hex);
    const unsigned util = modelo_->mapa.memoria_util();

    if (modelo_->numero == 21 || modelo_->numero == 26) {
        // These models report success as soon as the build has run; writing waits for an image
        // that fits, since the report may still turn red or the image be missing.
        visor_.memoria_util(util);
        visor_.resultado(texto_compilado, CorRelatorio::azul);
        visor_.passo_concluido(2);
        visor_.passo_concluido(3);
        posicao_ = maximo_progresso;
        visor_.progresso(posicao_);
        visor_.habilita(BotaoCompilacao::depuracao, true);
        if (!simul_editado_) visor_.habilita(BotaoCompilacao::simul, true);
        visor_.habilita(BotaoCompilacao::compila, true);
    }

    if (!existe) {
        Mensagem m{texto_sem_espaco, titulo_sem_espaco};
        m.texto += "\r\rRelatório da montagem: " + (pasta_ferramentas_ / nome_registro_montagem).string();
        termina(FimCompilacao::sem_imagem, m, true);
        return;
    }

    auto imagem = std::make_shared<compilado::ImagemHex>();
    const compilado::MapaHex mapa{modelo_->mapa.inicio_programa, modelo_->mapa.limite_flash,
                                  modelo_->mapa.inicio_bloco, modelo_->mapa.fim_bloco};
    if (auto erro = compilado::Le_arquivo_hex(pasta_ferramentas_, mapa, *imagem)) {
        termina(FimCompilacao::sem_imagem, erro->mensagem, true);
        return;
    }
    // The reading moves the bar a step per line of the file, over the file's lines less one: it ends
    // full, its second lamp green half-way and its third at the end.
    const int maximo_hex = std::max(imagem->linhas - 1, 1);
    visor_.progresso_maximo(maximo_hex);
    posicao_ = maximo_hex;
    visor_.progresso(posicao_);
    visor_.passo_concluido(2);
    visor_.passo_concluido(3);

    const long long programa = imagem->bytes_programa;
    visor_.memoria_util(util);
    if (programa <= static_cast<long long>(util) && !imagem->imagem_cortada) {
        visor_.memoria_programa(programa, CorRelatorio::preto);
        visor_.memoria_dados(imagem->bytes_dados);
        visor_.memoria_usada(texto_memoria_usada(modelo_->numero, programa, util));
        visor_.resultado(texto_compilado, CorRelatorio::azul);
        visor_.habilita(BotaoCompilacao::conecta, true);
        if (!simul_editado_) visor_.habilita(BotaoCompilacao::simul, true);
        conclusao_.imagem = std::move(imagem);
        termina(FimCompilacao::cabe, std::nullopt, false);
        return;
    }

    visor_.memoria_programa(programa, CorRelatorio::vermelho);
    visor_.resultado(texto_excedeu, CorRelatorio::vermelho);
    // Nothing that does not fit stays behind to be written by mistake.
    std::error_code ec;
    const fs::path fonte = pasta_escrita_ / "PLC.c";
    if (auto e = salva_fonte(fonte, {})) {
        termina(FimCompilacao::erro_pasta, erro_pasta("Não foi possível gravar", fonte, e), false);
        return;
    }
    fs::remove(pasta_escrita_ / compilado::nome_arquivo_hex, ec);
    termina(FimCompilacao::nao_cabe, std::nullopt, false);
}

void DriverCompilacao::termina(FimCompilacao fim, std::optional<Mensagem> mensagem, bool fecha_status) {
    estado_ = Estado::parado;
    ++*geracao_;
    conclusao_.fim = fim;
    ConclusaoCompilacao c = std::move(conclusao_);
    conclusao_ = ConclusaoCompilacao{};
    // Settled before anything is shown: a box runs the event loop.
    if (fecha_status) visor_.fecha_status();
    visor_.habilita(BotaoCompilacao::compila, true);
    if (ao_concluir) ao_concluir(c);
    if (mensagem) visor_.mostra(*mensagem);
}

} // namespace korvel::compiler
