/*
 * Builds the HMI menu designer window and keeps a Menu (menu_) in step with its rows of line edits
 * and editable combo boxes. The rows are created only on the first show, when showEvent reaches
 * FormActivate. Each user edit writes its text into the matching LinhaMenu field; a change to a
 * type combo also runs a rule on the whole row and redraws it through mostra_linha, whose setters
 * block signals so redrawing does not re-enter the handlers. "Montar Código" passes menu_ and the
 * current controller type to monta_codigo_ihm and either shows its error or fills the hidden code
 * box. Open and Save As go through the .mmi functions, and opening redraws every row.
 */
#include "ide/hmi/qt/form7.h"

#include "ide/common/cp1252.h"
#include "ide/editor/qt/fontes.h"
#include "ide/hmi/arquivo_mmi.h"
#include "ide/hmi/gerador_ihm.h"
#include "ide/hmi/qt/nomes_form7.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace korvel::hmi::qt {
namespace {

namespace n = nomes_form7;

// Qt reads the std::string as UTF-8.
QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QStringList lista(const std::vector<std::string>& itens) {
    QStringList l;
    for (const std::string& i : itens)
        l << q(i);
    return l;
}

// Sets a box from the row without running its change handler; a text outside the new list stays.
void mostra_combo(QComboBox* c, const Combo& m) {
    // Blocking signals keeps editTextChanged from writing back into the row while it is being
    // shown.
    const QSignalBlocker bloqueio(c);
    const QStringList itens = lista(m.itens);
    QStringList atuais;
    for (int i = 0; i < c->count(); ++i)
        atuais << c->itemText(i);
    bool mudou = false;
    // The list is rebuilt only when it differs, so an unchanged list keeps its state.
    if (atuais != itens) {
        c->clear();
        c->addItems(itens);
        mudou = true;
    }
    if (c->currentText() != q(m.texto)) {
        // For a text outside the list findText returns -1, so the selection is cleared and
        // setEditText puts the text back into the edit field.
        const int i = c->findText(q(m.texto), Qt::MatchExactly | Qt::MatchCaseSensitive);
        c->setCurrentIndex(i);
        c->setEditText(q(m.texto));
        mudou = true;
    }
    // A text set here that is wider than its box shows its start ("Multiplicador", not
    // "lultiplicador"); what the user types keeps its cursor.
    if (QLineEdit* e = c->lineEdit(); e && mudou) e->setCursorPosition(0);
    c->setEnabled(m.habilitado);
}

void mostra_texto(QLineEdit* e, const std::string& t) {
    // An equal text is left alone so the user's cursor does not move.
    if (e->text() == q(t)) return;
    const QSignalBlocker bloqueio(e);
    e->setText(q(t));
    // Resets the baseline that the length check in novo_memo compares against.
    e->setProperty("anterior", e->text());
}

QComboBox* novo_combo(QWidget* pai, const QString& nome_controle, QRect r) {
    auto* c = new QComboBox(pai);
    c->setObjectName(nome_controle);
    // Editable, so the texts typed or loaded from a file need not be items of the list.
    c->setEditable(true);
    // What the user types stays typed: no completion, and never a new item in the list.
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setGeometry(r);
    return c;
}

// The memos take up to 16 typed characters; a longer text loaded from a file stays until edited.
QLineEdit* novo_memo(QWidget* pai, const QString& nome_controle, QRect r) {
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome_controle);
    e->setGeometry(r);
    e->setText(QStringLiteral("Texto"));
    e->setProperty("anterior", e->text());
    // textEdited fires only on user edits, never on setText.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& novo) {
        const QString anterior = e->property("anterior").toString();
        // An edit is undone only when it is over the limit and longer than before, so a long text
        // loaded from a file can still be shortened.
        if (novo.size() > max_caracteres_texto && novo.size() > anterior.size()) {
            // Puts the cursor back where it was before the insertion. Example: 16 characters, a
            // paste of 3 and a cursor at 10 give a position of 7.
            const int pos = e->cursorPosition() - (novo.size() - anterior.size());
            e->setText(anterior);
            e->setCursorPosition(std::max(0, pos));
            return;
        }
        e->setProperty("anterior", novo);
    });
    return e;
}

} // namespace

// Only the menu bar, the button, the group box and the hidden code box are made here; the rows
// wait for FormActivate.
Tform7::Tform7(Dialogs& dialogos, std::filesystem::path dir_ihm, std::function<int()> tipo_controlador)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint), dialogos_(dialogos),
      dir_ihm_(std::move(dir_ihm)), tipo_controlador_(std::move(tipo_controlador)) {
    setObjectName(n::janela);
    setWindowTitle(QStringLiteral("Editor de Mensagens para KT-RV31/IHM"));
    setFixedSize(1011, 604);
    move(317, 107);
    setFont(editor::qt::fonte_janela());

    auto* barra = new QMenuBar(this);
    barra->setObjectName(n::barra_menu);
    barra->setGeometry(0, 0, 1011, 22);
    QMenu* arquivo = barra->addMenu(QStringLiteral("&Arquivo"));
    QAction* abrir = arquivo->addAction(QStringLiteral("&Abrir..."));
    abrir->setObjectName(n::abrir);
    QAction* salvar = arquivo->addAction(QStringLiteral("Salvar Como..."));
    salvar->setObjectName(n::salvar_como);
    connect(abrir, &QAction::triggered, this, &Tform7::FileOpen1Accept);
    connect(salvar, &QAction::triggered, this, &Tform7::FileSaveAs1Accept);

    auto* montar = new QPushButton(QStringLiteral("Montar Código"), this);
    montar->setObjectName(n::monta_codigo);
    montar->setGeometry(64, 24, 153, 33);
    connect(montar, &QPushButton::clicked, this, &Tform7::SpeedButton1Click);

    grupo_ = new QGroupBox(QStringLiteral("Editor de Mensagens para IHM"), this);
    grupo_->setObjectName(n::grupo_linhas);
    grupo_->setGeometry(8, 64, 977, 489);

    memo1_ = new QPlainTextEdit(this);
    memo1_->setObjectName(n::codigo_gerado);
    memo1_->setGeometry(424, 352, 393, 121);
    // Kept hidden, yet SpeedButton1Click still fills it with the generated code.
    memo1_->hide();
}

void Tform7::mostra_na_frente() {
    show();
    raise();
    activateWindow();
}

void Tform7::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Runs on every show; FormActivate's own guard makes the build happen only once.
    FormActivate();
}

// The rows are built column by column, so Tab walks down a column.
void Tform7::FormActivate() {
    // Rows are built once; later calls return here.
    if (menus_criados_) return;
    // The group box stays hidden while its many children are added and is shown again at the end.
    grupo_->hide();
    // Row r sits 30*r pixels down inside the group box.
    auto y = [](int r) { return 30 * r; };
    auto rotulos = [&](const char* arranjo, int x, int dy, const char* legenda) {
        for (int r = 1; r <= num_linhas_menu; ++r) {
            auto* l = new QLabel(QString::fromLatin1(legenda), grupo_);
            l->setObjectName(n::na_linha(arranjo, r));
            l->setGeometry(x, y(r) + dy, 30, 20);
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
    };
    auto memos = [&](const char* arranjo, int x, QLineEdit* ControlesLinha::*campo,
                     std::string LinhaMenu::*texto) {
        for (int r = 1; r <= num_linhas_menu; ++r) {
            QLineEdit* e = novo_memo(grupo_, n::na_linha(arranjo, r), {x, y(r), 120, 20});
            linhas_[r - 1].*campo = e;
            // After the length check, which may have put the old text back.
            connect(e, &QLineEdit::textEdited, this,
                    [this, r, texto, e] { menu_[r - 1].*texto = e->text().toStdString(); });
        }
    };
    // `regra` runs on every change the user makes (a pick or a keystroke), never on a text set here.
    auto combos = [&](const char* arranjo, int x, int largura, QComboBox* ControlesLinha::*campo,
                      Combo LinhaMenu::*modelo, void (*regra)(LinhaMenu&)) {
        for (int r = 1; r <= num_linhas_menu; ++r) {
            QComboBox* c = novo_combo(grupo_, n::na_linha(arranjo, r), {x, y(r), largura, 20});
            // The tag is the row number for combos with a rule and 0 for the others.
            c->setProperty("tag", regra ? r : 0);
            linhas_[r - 1].*campo = c;
            mostra_combo(c, menu_[r - 1].*modelo);
            // editTextChanged fires on picks and on keystrokes, but not while mostra_combo blocks
            // the signals.
            connect(c, &QComboBox::editTextChanged, this, [this, r, modelo, regra](const QString& t) {
                (menu_[r - 1].*modelo).texto = t.toStdString();
                if (regra) {
                    regra(menu_[r - 1]);
                    // The rule may change other controls of the row, so the whole row is redrawn.
                    mostra_linha(r);
                }
            });
        }
    };
    rotulos(n::rotulos_l1, 10, 3, "L1");
    memos(n::textos_l1, 30, &ControlesLinha::texto_l1, &LinhaMenu::texto_l1);
    combos(n::tipos_l1, 160, 85, &ControlesLinha::tipo_l1, &LinhaMenu::tipo_l1, &Tipol1Change);
    combos(n::operandos_l1, 260, 80, &ControlesLinha::operando_l1, &LinhaMenu::operando_l1, nullptr);
    combos(n::mults_l1, 350, 90, &ControlesLinha::mult_l1, &LinhaMenu::mult_l1, nullptr);
    rotulos(n::rotulos_l2, 470, 4, "L2");
    memos(n::textos_l2, 490, &ControlesLinha::texto_l2, &LinhaMenu::texto_l2);
    combos(n::tipos_l2, 620, 80, &ControlesLinha::tipo_l2, &LinhaMenu::tipo_l2, &Tipol2Change);
    combos(n::operandos_l2, 720, 70, &ControlesLinha::operando_l2, &LinhaMenu::operando_l2, nullptr);
    combos(n::mults_l2, 810, 90, &ControlesLinha::mult_l2, &LinhaMenu::mult_l2, nullptr);
    // Runs once every column exists, since mostra_linha touches all eight controls of a row.
    for (int r = 1; r <= num_linhas_menu; ++r)
        mostra_linha(r);
    grupo_->show();
    menus_criados_ = true;
}

// r counts from 1.
void Tform7::mostra_linha(int r) {
    const ControlesLinha& c = linhas_[r - 1];
    // Also covers a file opened before the first show: the rows read menu_ when FormActivate
    // builds them.
    if (!c.texto_l1) return; // rows not built yet
    const LinhaMenu& l = menu_[r - 1];
    mostra_texto(c.texto_l1, l.texto_l1);
    mostra_combo(c.tipo_l1, l.tipo_l1);
    mostra_combo(c.operando_l1, l.operando_l1);
    mostra_combo(c.mult_l1, l.mult_l1);
    mostra_texto(c.texto_l2, l.texto_l2);
    mostra_combo(c.tipo_l2, l.tipo_l2);
    mostra_combo(c.operando_l2, l.operando_l2);
    mostra_combo(c.mult_l2, l.mult_l2);
}

void Tform7::SpeedButton1Click() {
    // Cleared first so that a failed build leaves no old code behind.
    memo1_->clear();
    // The controller type is read at this moment, not when the window was built.
    const ResultadoMontagem r = monta_codigo_ihm(menu_, tipo_controlador_(), dir_ihm_);
    if (r.erro) {
        dialogos_.mostra(*r.erro);
        return;
    }
    QStringList linhas;
    for (const std::string& l : r.linhas)
        linhas << q(l);
    memo1_->setPlainText(linhas.join('\n'));
    // A warning is shown after the code has been placed.
    if (r.aviso) dialogos_.mostra(*r.aviso);
}

void Tform7::FileOpen1Accept() {
    const auto arquivo = dialogos_.arquivo_abrir(dir_ihm_.string(), extensao_mmi, extensao_mmi);
    if (!arquivo) return;
    if (auto erro = abre_arquivo_mmi(*arquivo, menu_)) {
        dialogos_.mostra(*erro);
        return;
    }
    // Every row is redrawn from the loaded menu_.
    for (int r = 1; r <= num_linhas_menu; ++r)
        mostra_linha(r);
}

void Tform7::FileSaveAs1Accept() {
    const auto arquivo = dialogos_.arquivo_salvar(dir_ihm_.string(), extensao_mmi, extensao_mmi);
    if (!arquivo) return;
    std::filesystem::path caminho = *arquivo;
    // ".mmi" is added only when the chosen name has no extension; any other extension is kept.
    if (!caminho.has_extension()) caminho += ".mmi";
    if (auto erro = salva_arquivo_mmi(caminho, menu_)) dialogos_.mostra(*erro);
}

} // namespace korvel::hmi::qt
