/*
 * Builds the sheet window in code: a menu with open and save-as, a "Controle" box with the timer
 * and port combos, three "Dados" boxes of three combos each, the "Monta Código" button and two
 * hidden text boxes. combos_ is indexed in Combo order, so estado and define_estado map between
 * the window and an EstadoPlanilha directly. Button2Click turns the state into lines, keeps them
 * in planilha_, hands them to ao_montar and shows any warnings. The file actions read and write
 * the same state through arquivo_pcs.
 */
#include "ide/planilha/qt/form8.h"

#include "ide/editor/qt/fontes.h"
#include "ide/planilha/arquivo_pcs.h"
#include "ide/planilha/qt/nomes_form8.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace korvel::planilha::qt {
namespace {

QString q(std::string_view s) {
    // The explicit length is needed because a string_view need not end in a null, and the items
    // hold accented letters.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QComboBox* novo_combo(QWidget* pai, int k, int y) {
    auto* c = new QComboBox(pai);
    // The design name comes from nomes_combos so tests can find each combo, and the items come
    // from itens_combo so a combo index equals the stored item index.
    c->setObjectName(q(nomes_combos[static_cast<std::size_t>(k)]));
    for (const std::string& item : itens_combo(k))
        c->addItem(q(item));
    // Item 0 is the title, meaning nothing is chosen.
    c->setCurrentIndex(0);
    c->setGeometry(12, y, 185, 22);
    return c;
}

QGroupBox* novo_grupo(QWidget* pai, const char* nome, const QString& titulo, QRect r) {
    auto* g = new QGroupBox(titulo, pai);
    g->setObjectName(QString::fromLatin1(nome));
    g->setGeometry(r);
    return g;
}

} // namespace

TForm8::TForm8(Dialogs& dialogos, std::function<std::filesystem::path()> dir_inicial,
               std::function<int()> tipo_controlador)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), dialogos_(dialogos),
      dir_inicial_(std::move(dir_inicial)), tipo_controlador_(std::move(tipo_controlador)) {
    setObjectName(nomes_form8::janela);
    setWindowTitle(QStringLiteral("Planilha de Comunicação"));
    setFixedSize(640, 330);
    setFont(editor::qt::fonte_janela());

    auto* barra = new QMenuBar(this);
    barra->setObjectName(nomes_form8::barra_menu);
    barra->setGeometry(0, 0, 640, 22);
    QMenu* arquivo = barra->addMenu(QStringLiteral("&Arquivo"));
    QAction* abrir = arquivo->addAction(QStringLiteral("&Abrir..."));
    abrir->setObjectName(nomes_form8::abrir);
    QAction* salvar = arquivo->addAction(QStringLiteral("Salvar Como..."));
    salvar->setObjectName(nomes_form8::salvar_como);
    connect(abrir, &QAction::triggered, this, &TForm8::FileOpen1Accept);
    connect(salvar, &QAction::triggered, this, &TForm8::FileSaveAs1Accept);

    QGroupBox* controle = novo_grupo(this, "GroupBox1", q(grupos[0]), {8, 32, 209, 96});
    combos_[temporizador] = novo_combo(controle, temporizador, 24);
    combos_[porta] = novo_combo(controle, porta, 56);
    // Each "Dados" box: the type on top, then the count, then the first memory.
    const char* nomes_grupos[] = {"GroupBox2", "GroupBox3", "GroupBox4"};
    for (int b = 0; b < 3; ++b) {
        QGroupBox* g = novo_grupo(this, nomes_grupos[b], q(grupos[static_cast<std::size_t>(b) + 1]),
                                  {8 + 209 * b, 140, 205, 128});
        // For b = 0, 1 and 2, k is 2, 5 and 8, the type combo of each block, followed by its count
        // and memory combos.
        const int k = tipo_1 + 3 * b;
        combos_[static_cast<std::size_t>(k)] = novo_combo(g, k, 24);
        combos_[static_cast<std::size_t>(k + 1)] = novo_combo(g, k + 1, 56);
        combos_[static_cast<std::size_t>(k + 2)] = novo_combo(g, k + 2, 88);
    }

    auto* monta = new QPushButton(QStringLiteral("Monta Código"), this);
    monta->setObjectName(nomes_form8::monta_codigo);
    monta->setGeometry(240, 60, 153, 33);
    connect(monta, &QPushButton::clicked, this, &TForm8::Button2Click);

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(nomes_form8::memo1);
    // Memo1 receives the sheet text on open and save, and Memo2 the generated lines; both stay
    // hidden.
    memo1_->hide();
    memo2_ = new QPlainTextEdit(this);
    memo2_->setObjectName(nomes_form8::codigo_gerado);
    memo2_->hide();
}

void TForm8::mostra_na_frente() {
    show();
    raise();
    activateWindow();
}

EstadoPlanilha TForm8::estado() const {
    EstadoPlanilha e{};
    for (int k = 0; k < num_combos; ++k)
        e[static_cast<std::size_t>(k)] = std::max(0, combos_[static_cast<std::size_t>(k)]->currentIndex());
    return e;
}

void TForm8::define_estado(const EstadoPlanilha& e) {
    for (int k = 0; k < num_combos; ++k)
        combos_[static_cast<std::size_t>(k)]->setCurrentIndex(e[static_cast<std::size_t>(k)]);
}

void TForm8::Button2Click() {
    const CodigoPlanilha c = gera_codigo_comunicacao(estado());
    // planilha_ is replaced on every click, so a sheet that makes no code replaces earlier lines
    // with the empty result.
    planilha_ = c.planilha;
    QStringList linhas;
    for (const std::string& l : planilha_.linhas)
        linhas << QString::fromStdString(l);
    memo2_->setPlainText(linhas.join('\n'));
    // ao_montar is optional and runs before any dialog appears.
    if (ao_montar) ao_montar(planilha_);
    if (c.aviso) dialogos_.mostra(*c.aviso);
    // The lines stay in force whatever the folder check says.
    if (auto erro = verifica_pasta_planilha(dir_inicial_(), tipo_controlador_())) dialogos_.mostra(*erro);
}

void TForm8::FileOpen1Accept() {
    // A cancelled dialog returns nullopt, and nothing changes.
    const auto arquivo = dialogos_.arquivo_abrir(dir_inicial_().string(), extensao_pcs, extensao_pcs);
    if (!arquivo) return;
    const LeituraPcs r = abre_arquivo_pcs(*arquivo);
    if (r.erro) {
        dialogos_.mostra(*r.erro);
        return;
    }
    // Memo1 shows the text rewritten from the state, not the file's raw bytes.
    memo1_->setPlainText(QString::fromStdString(texto_arquivo_pcs(*r.estado)));
    // Only the combos change: the lines wait for "Monta Código".
    define_estado(*r.estado);
}

void TForm8::FileSaveAs1Accept() {
    const auto arquivo = dialogos_.arquivo_salvar(dir_inicial_().string(), extensao_pcs, extensao_pcs);
    if (!arquivo) return;
    std::filesystem::path caminho = *arquivo;
    // ".pcs" is added only when the name has no extension, so "folha.txt" is saved as given.
    if (!caminho.has_extension()) caminho += ".pcs";
    const EstadoPlanilha e = estado();
    // Memo1 is updated before the write, so it shows the text even when saving fails.
    memo1_->setPlainText(QString::fromStdString(texto_arquivo_pcs(e)));
    if (auto erro = salva_arquivo_pcs(caminho, e)) dialogos_.mostra(*erro);
}

} // namespace korvel::planilha::qt
