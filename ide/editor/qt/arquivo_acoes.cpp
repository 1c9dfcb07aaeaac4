#include "ide/editor/qt/arquivo_acoes.h"

#include "ide/editor/arquivo_ld.h"
#include "ide/editor/progresso.h"
#include "ide/editor/qt/nomes_form1.h"
#include "ide/editor/tokens.h"

#include <QAbstractButton>

#include <system_error>
#include <utility>
#include <vector>

namespace korvel::editor::qt {

ArquivoAcoes::ArquivoAcoes(TForm1& janela, TForm3& status, ControleEditor& controle, LadderProgram& programa,
                           PortaSimulacao& simulacao, Dialogs& dialogos, QObject* pai)
    : QObject(pai), janela_(janela), status_(status), controle_(controle), programa_(programa),
      simulacao_(simulacao), dialogos_(dialogos) {
    connect(&janela_, &TForm1::acao_executada, this, [this](const QString& nome) {
        if (nome == QLatin1String(nomes_form1::abrir)) FileOpen1Click();
        if (nome == QLatin1String(nomes_form1::salvar_como)) FileSaveAs1Click();
    });
}

void ArquivoAcoes::FileOpen1Click() {
    const bool sim = (simulacao_ativa && simulacao_ativa()) || controle_.simulando();
    const bool dep = depuracao_ativa && depuracao_ativa();
    if (auto recusa = recusa_abrir(sim, dep)) {
        dialogos_.mostra(*recusa);
        return;
    }
    const std::string pasta = pasta_inicial ? pasta_inicial().string() : std::string();
    const auto nome = dialogos_.arquivo_abrir(pasta, extensao_ld, extensao_ld);
    if (!nome || nome->empty()) return;
    std::filesystem::path caminho(*nome);
    // A name typed without its extension names the ".LD" file, as the dialog's default suffix does.
    std::error_code ec;
    if (!std::filesystem::exists(caminho, ec) && std::filesystem::exists(com_extensao_padrao(caminho), ec))
        caminho = com_extensao_padrao(caminho);
    FileOpen1Accept(caminho);
}

void ArquivoAcoes::FileSaveAs1Click() {
    const std::string pasta = pasta_inicial ? pasta_inicial().string() : std::string();
    const auto nome = dialogos_.arquivo_salvar(pasta, extensao_ld, extensao_ld);
    if (!nome || nome->empty()) return;
    FileSaveAs1Accept(com_extensao_padrao(*nome));
}

bool ArquivoAcoes::FileOpen1Accept(const std::filesystem::path& caminho) {
    // Whatever follows, the compiled program no longer stands for the grid; unless the file is no
    // program at all, which changes nothing.
    std::vector<std::pair<QAbstractButton*, bool>> botoes;
    for (const char* nome : {nomes_form1::simul, nomes_form1::depuracao})
        if (QAbstractButton* b = janela_.botao(QLatin1String(nome))) {
            botoes.emplace_back(b, b->isEnabled());
            b->setEnabled(false);
        }

    status_.posicao_progresso = 0;
    for (int passo = 1; passo <= 3; ++passo)
        status_.passo_concluido(passo, false);
    status_.prepara_abertura_arquivo();
    status_.show();
    status_.raise();
    Progresso progresso;
    progresso.mostra = [this](int posicao) {
        status_.posicao_progresso = posicao;
        status_.define_posicao(posicao);
    };
    ResultadoAbertura r = abre_arquivo_ld(caminho, programa_, simulacao_, &progresso);
    // An open that stopped before the grid was replaced leaves the window reading the file until the
    // user closes it: the box that follows says why.
    if (r.aberto) status_.hide();

    if (r.recusado)
        for (const auto& [b, habilitado] : botoes)
            b->setEnabled(habilitado);
    if (r.aberto) {
        controle_.programa_substituido();
        if (modelo_lido) modelo_lido(programa_.tipo_controlador);
        emit arquivo_aberto();
    }
    for (const Mensagem& m : r.mensagens)
        dialogos_.mostra(m);
    return r.aberto;
}

bool ArquivoAcoes::FileSaveAs1Accept(const std::filesystem::path& caminho) {
    // Rows whose text does not fit a record would come back cut: say which, and let the user choose.
    if (auto aviso =
            aviso_linhas_excedentes(linhas_excedentes(monta_tabela_programa(programa_)), programa_)) {
        if (!dialogos_.pergunta(aviso->texto + " Deseja salvar assim mesmo?", aviso->titulo, Icone::nenhum))
            return false;
    }
    if (auto erro = salva_arquivo_ld(caminho, programa_)) {
        dialogos_.mostra(*erro);
        return false;
    }
    return true;
}

} // namespace korvel::editor::qt
