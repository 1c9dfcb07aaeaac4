// "&Abrir..." and "&Salvar Como..." on the real main window, through the scripted file dialogs.

#include "ide/editor/qt/nomes_form1.h"
#include "ide/editor/qt/nomes_form3.h"
#include "ide/modelos/modelos.h"
#include "tests/editor_qt/edicao_bancada.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProgressBar>

#include <filesystem>
#include <fstream>

using korvel::editor::LadderProgram;
using korvel::editor::TTipoElemento;
using korvel::teste::Bancada;
using korvel::teste::DialogosRoteiro;
using T = TTipoElemento;
namespace param = korvel::editor::param;

namespace nomes_form1 = korvel::editor::qt::nomes_form1;
namespace nomes_form3 = korvel::editor::qt::nomes_form3;

namespace {

// A program entered as a user would: contact, wires and coil; a timer with its preset; a compare row;
// a math row; a row comment.
void entra_programa(Bancada& b) {
    // Each text and Enter is one entry: "ai1" puts a contact on the cursor cell and commits I1 as
    // its operand.
    b.digita("ai1");
    b.enter();
    // Right moves the cursor to column 2, so the five wires and the coil "bq1" follow the contact
    // on row 1.
    b.tecla(Qt::Key_Right);
    b.digita("hhhhhbq1");
    b.enter();
    b.clica(1, 2);
    b.digita("fr7");
    b.enter();
    b.clica(7, 2);
    b.digita("t4");
    b.enter();
    b.digita("150");
    b.enter();
    b.clica(2, 3);
    b.botao(nomes_form1::comp)->click();
    for (const char* t : {"c12", ">", "k9"}) {
        b.digita(t);
        b.enter();
    }
    b.clica(1, 4);
    b.botao(nomes_form1::mat)->click();
    for (const char* t : {"12", "+", "k5", "13"}) {
        b.digita(t);
        b.enter();
    }
    // The row comment is set on the model, not typed, so the save and reopen carry a label with no
    // in-place editor involved.
    b.estado().programa.rotulo_linha(3) = "compara contagem";
}

// Builds a path inside the bench's folder, so every file a test writes or opens stays in that
// folder.
std::string caminho(Bancada& b, const char* nome) {
    return QDir(b.pasta.path()).filePath(QString::fromLatin1(nome)).toStdString();
}

void grava(const std::string& nome, const std::string& bytes) {
    // Binary mode writes the bytes as given, with no line-ending translation of the "\r\n" in the
    // test data.
    std::ofstream(nome, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One record of a program file: the two texts with their length bytes (the texts' own lengths unless
// given), zeros after them.
std::string registro(const std::string& op, const std::string& el, int comprimento_op = -1,
                     int comprimento_el = -1) {
    // A record is 508 bytes: byte 0 holds the first text's length and the text starts at byte 1;
    // byte 251 holds the second length and the second text starts at byte 252. Passing a length
    // lets the byte differ from the text, as the 255 and 251 data row does.
    std::string r(508, '\0');
    r[0] = static_cast<char>(comprimento_op < 0 ? op.size() : comprimento_op);
    r.replace(1, op.size(), op);
    r[251] = static_cast<char>(comprimento_el < 0 ? el.size() : comprimento_el);
    r.replace(252, el.size(), el);
    return r;
}

// Row 1 without a model header: a contact I1, wires, a coil Q1, the comment "partida".
const std::string op_sem_cabecalho = "!$partida\r1!I1!L!H!L!H!L!H!L!H!L!H!L!Q1!L!!!!!!";
// Runs field by field beside the operand text: NA sits under I1 and B under Q1, the types
// oddProgramFilesStillOpen expects in columns 1 and 7.
const std::string el_sem_cabecalho = "!$partida\r1!NA!v!H!v!H!v!H!v!H!v!H!v!B!v!!!!!!";

QString legenda_modelo(int modelo) {
    // The status label text for a model comes from the models table, so the tests compare against
    // it rather than a literal.
    return QString::fromStdString(*korvel::modelos::ajusta_tipo_controlador(modelo).legenda_status);
}

// An open that stopped before the grid was replaced leaves the status window up, reading the file,
// until the user closes it.
bool status_fica_aberto(Bancada& b) {
    const auto& status = b.partida.form3();
    // Both the title and the visible activity label are needed to tell the open-file status from
    // any other use of the window.
    return status.isVisible() && status.windowTitle() == QStringLiteral("STATUS - Abrindo Arquivo") &&
           status.findChild<QLabel*>(nomes_form3::atividade)->isVisible();
}

} // namespace

// Each slot builds its own Bancada, so no window, folder or scripted answer is shared between
// tests.
class TesteArquivoJanela : public QObject {
    Q_OBJECT
private slots:
    void saveAndReopenGiveTheSameGrid() {
        Bancada b;
        entra_programa(b);
        // These checks confirm the entry reached the cells before the save, so a mismatch after
        // reopening points at the file and not at the typing.
        QCOMPARE(b.cel(7, 2).parametros[param::preset], std::string("PT 150"));
        QCOMPARE(b.cel(1, 4).parametros[param::mat_r], std::string("M[13]"));
        QCOMPARE(b.cel(2, 3).parametros[param::comp_p1], std::string("CA[12]"));
        // No box or dialog has come up yet, so every record after this one belongs to the save and
        // the open.
        QVERIFY(b.dialogos.registros.empty());
        b.estado().programa.tipo_controlador = 12;

        // A name without extension gets ".LD"; the dialog starts in the start-up folder.
        b.dialogos.arquivos.push_back(caminho(b, "programa"));
        b.form1().acao(nomes_form1::salvar_como)->trigger();
        QCOMPARE(b.ultima_caixa().tipo, DialogosRoteiro::Tipo::arquivo_salvar);
        QCOMPARE(b.ultima_caixa().texto, b.pasta.path().toStdString());
        QCOMPARE(b.ultima_caixa().titulo, std::string("LD"));
        // 177800 bytes equals 350 records of the 508 bytes registro builds.
        QCOMPARE(QFileInfo(QString::fromStdString(caminho(b, "programa.LD"))).size(), qint64(177800));

        // A picture of the grid to look at.
        const QString png = QDir(b.pasta.path()).filePath("grade.png");
        QVERIFY(b.grade().grab().save(png));
        // When KORVEL_CAPTURA_GRADE is set, a second copy of the picture goes to the path it
        // names.
        if (const QByteArray copia = qgetenv("KORVEL_CAPTURA_GRADE"); !copia.isEmpty())
            QVERIFY(b.grade().grab().save(QString::fromLocal8Bit(copia)));
        QVERIFY(!QImage(png).isNull());

        // The reference copy is taken before anything is disturbed; then the model, the preset
        // table and both buttons are changed so the open has to restore or reset each one.
        const LadderProgram salvo = b.estado().programa;
        b.estado().programa.tipo_controlador = 1;
        // Limpar asks first; this queued Yes lets it clear the grid.
        b.dialogos.respostas.push_back(true);
        b.botao(nomes_form1::limpar)->click();
        QCOMPARE(b.cel(1, 1).tipo, T::vazio);
        b.botao(nomes_form1::simul)->setEnabled(true);
        b.botao(nomes_form1::depuracao)->setEnabled(true);
        b.estado().tabelas.preset_t[2] = 0;

        // The status window reads the file in its open mode, then goes.
        struct Passo {
            bool visivel;
            QString titulo;
            QString atividade;
        };
        std::vector<Passo> passos;
        korvel::editor::qt::TForm3& status = b.partida.form3();
        QObject::connect(status.barra(), &QProgressBar::valueChanged, [&] {
            passos.push_back({status.isVisible(), status.windowTitle(),
                              status.findChild<QLabel*>(nomes_form3::atividade)->text()});
        });
        b.dialogos.arquivos.push_back(caminho(b, "programa.LD"));
        b.form1().acao(nomes_form1::abrir)->trigger();
        // At least one step proves the bar moved during the open, so the loop below is not
        // vacuously true.
        QVERIFY(!passos.empty());
        for (const Passo& p : passos) {
            QVERIFY(p.visivel);
            QCOMPARE(p.titulo, QStringLiteral("STATUS - Abrindo Arquivo"));
            QCOMPARE(p.atividade, QStringLiteral("Lendo Arquivo..."));
        }
        // A successful open hides the status window; a failed one leaves it up, as
        // status_fica_aberto checks.
        QVERIFY(!status.isVisible());

        QCOMPARE(b.estado().programa, salvo);
        QCOMPARE(b.estado().tabelas.preset_t[2], 150);
        QCOMPARE(b.rotulo(nomes_form1::status_modelo), legenda_modelo(12));
        QCOMPARE(b.botao(nomes_form1::ihm)->isEnabled(),
                 korvel::modelos::ajusta_tipo_controlador(12).ihm_habilitado);
        // The open disables Simul and Depuração even though both were enabled by hand before it.
        QVERIFY(!b.botao(nomes_form1::simul)->isEnabled());
        QVERIFY(!b.botao(nomes_form1::depuracao)->isEnabled());
        QCOMPARE(b.ultima_caixa().tipo, DialogosRoteiro::Tipo::arquivo_abrir);
    }

    // Three ways to be busy: the editor control's simulating flag, the shared state's flag, and a
    // debug hook that reports active.
    void openIsRefusedWhileSimulatingOrDebugging_data() {
        QTest::addColumn<int>("caso");
        QTest::addColumn<QString>("texto");
        QTest::newRow("simulação pelo editor")
            << 0 << "Desative a simulação (Simul) antes de abrir um arquivo.";
        QTest::newRow("simulação pelo estado")
            << 1 << "Desative a simulação (Simul) antes de abrir um arquivo.";
        QTest::newRow("depuração") << 2 << "Desative a depuração antes de abrir um arquivo.";
    }
    void openIsRefusedWhileSimulatingOrDebugging() {
        QFETCH(int, caso);
        QFETCH(QString, texto);
        Bancada b;
        b.digita("ai1");
        b.enter();
        if (caso == 0) b.partida.controle_editor().define_simulando(true);
        if (caso == 1) b.estado().simulando = true;
        // Replacing the hook with a lambda that always returns true makes the file part see a
        // running debug session.
        if (caso == 2) b.partida.arquivo().depuracao_ativa = [] { return true; };
        const LadderProgram antes = b.estado().programa;
        b.dialogos.arquivos.push_back(caminho(b, "outro.LD"));
        b.form1().acao(nomes_form1::abrir)->trigger();
        // Only the warning box is recorded: the refusal comes before the file dialog, so the
        // queued name is never taken.
        QCOMPARE(b.dialogos.registros.size(), std::size_t{1}); // no file dialog
        QCOMPARE(QString::fromStdString(b.ultima_caixa().texto), texto);
        QCOMPARE(b.ultima_caixa().titulo, std::string("Atenção !!!"));
        QCOMPARE(b.estado().programa, antes);
        QVERIFY(!b.partida.form3().isVisible());
    }

    // Two failures: a name that does not exist and a folder named like a program file.
    void aFailedOpenChangesNothing() {
        Bancada b;
        b.digita("ai1");
        b.enter();
        b.estado().programa.tipo_controlador = 12;
        b.partida.arquivo().modelo_lido(12);
        QDir(b.pasta.path()).mkdir("pasta.LD");
        for (const char* nome : {"nao_existe.LD", "pasta.LD"}) {
            const LadderProgram antes = b.estado().programa;
            // Clearing the records each pass makes ultima_caixa this pass's box.
            b.dialogos.registros.clear();
            b.dialogos.arquivos.push_back(caminho(b, nome));
            b.form1().acao(nomes_form1::abrir)->trigger();
            QCOMPARE(b.ultima_caixa().titulo, std::string("ERRO !!!"));
            QVERIFY(b.ultima_caixa().texto.find(caminho(b, nome)) != std::string::npos);
            QCOMPARE(b.estado().programa, antes);
            QCOMPARE(b.rotulo(nomes_form1::status_modelo), legenda_modelo(12));
            QVERIFY(status_fica_aberto(b));
            // Closing it between passes means the next pass's status_fica_aberto reflects only its
            // own open.
            b.partida.form3().close(); // by the user
        }
        // Cancelling the dialog does nothing at all.
        b.botao(nomes_form1::simul)->setEnabled(true);
        b.dialogos.registros.clear();
        // No file name is queued, so both dialogs come back cancelled.
        b.form1().acao(nomes_form1::abrir)->trigger();
        b.form1().acao(nomes_form1::salvar_como)->trigger();
        // Both records are the file dialogs: the cancel brings no error box and no save.
        QCOMPARE(b.dialogos.registros.size(), std::size_t{2});
        // Unlike a successful open, a cancel leaves Simul enabled.
        QVERIFY(b.botao(nomes_form1::simul)->isEnabled());
        QCOMPARE(b.cel(1, 1).operando, std::string("I1"));
    }

    // A file that is no program is refused with a message naming it; the program, the model and the
    // buttons stay as they were.
    void aFileThatIsNoProgramIsRefused_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("bytes");
        QByteArray texto;
        // The line repeats until the text passes 3000 bytes, far more than one 508-byte record.
        while (texto.size() < 3000)
            texto += "Lista de compras: p\xe3o, leite, caf\xe9.\r\n";
        QTest::newRow("texto") << "texto.LD" << texto;
        QTest::newRow("texto curto") << "curto.LD" << QByteArray("Um texto qualquer.\r\n");
        QTest::newRow("vazio") << "vazio.LD" << QByteArray();
        QImage figura(64, 64, QImage::Format_RGB32);
        figura.fill(Qt::white);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(figura.save(&buffer, "BMP"));
        // The picture is larger than one record, so its refusal cannot rest on the file being
        // short.
        QVERIFY(bmp.size() > 508);
        QTest::newRow("figura") << "figura.LD" << bmp;
    }
    void aFileThatIsNoProgramIsRefused() {
        QFETCH(QString, nome);
        QFETCH(QByteArray, bytes);
        Bancada b;
        b.digita("ai1");
        b.enter();
        b.estado().programa.rotulo_linha(1) = "partida";
        b.estado().programa.tipo_controlador = 12;
        b.partida.arquivo().modelo_lido(12);
        b.botao(nomes_form1::simul)->setEnabled(true);
        b.botao(nomes_form1::depuracao)->setEnabled(false);
        const std::string alvo = caminho(b, nome.toLatin1().constData());
        grava(alvo, bytes.toStdString());
        const LadderProgram antes = b.estado().programa;

        b.dialogos.arquivos.push_back(alvo);
        b.form1().acao(nomes_form1::abrir)->trigger();
        QCOMPARE(b.ultima_caixa().tipo, DialogosRoteiro::Tipo::mostra);
        QCOMPARE(b.ultima_caixa().titulo, std::string("ERRO !!!"));
        // On failure QVERIFY2 prints the box's actual text.
        QVERIFY2(b.ultima_caixa().texto.find("\"" + alvo + "\" não é um programa LADDER") !=
                     std::string::npos,
                 b.ultima_caixa().texto.c_str());
        QCOMPARE(b.estado().programa, antes);
        QCOMPARE(b.rotulo(nomes_form1::status_modelo), legenda_modelo(12));
        // Both buttons keep their states exactly, Simul on and Depuração off, unlike after a
        // successful open.
        QVERIFY(b.botao(nomes_form1::simul)->isEnabled());
        QVERIFY(!b.botao(nomes_form1::depuracao)->isEnabled());
        QVERIFY(status_fica_aberto(b));
    }

    // Files that look odd but are programs still open: a short file, no model header, length bytes
    // above 250, empty texts.
    void oddProgramFilesStillOpen_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("linha"); // the row that holds the contact I1 and the coil Q1
        const std::string uma = registro(op_sem_cabecalho, el_sem_cabecalho);
        // A single record, far shorter than the 177800 bytes a save writes, still opens.
        QTest::newRow("sem cabeçalho") << QByteArray::fromStdString(uma) << 1;
        QTest::newRow("comprimentos acima de 250")
            << QByteArray::fromStdString(registro(op_sem_cabecalho, el_sem_cabecalho, 255, 251)) << 1;
        // An empty record first pushes the program to row 2: records fill rows in file order.
        QTest::newRow("textos vazios") << QByteArray::fromStdString(registro("", "") + uma) << 2;
        // 300 trailing bytes, less than one record, are left out of the grid.
        QTest::newRow("resto de registro") << QByteArray::fromStdString(uma + std::string(300, 'x')) << 1;
    }
    void oddProgramFilesStillOpen() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, linha);
        Bancada b;
        b.estado().programa.tipo_controlador = 12;
        b.partida.arquivo().modelo_lido(12);
        const std::string alvo = caminho(b, "estranho.LD");
        grava(alvo, bytes.toStdString());
        b.dialogos.arquivos.push_back(alvo);
        b.form1().acao(nomes_form1::abrir)->trigger();
        // Only the file dialog is recorded: none of these files brings a box.
        QCOMPARE(b.dialogos.registros.size(), std::size_t{1}); // the file dialog, no box
        QCOMPARE(b.cel(1, linha).tipo, T::NA);
        QCOMPARE(b.cel(1, linha).operando, std::string("I1"));
        QCOMPARE(b.cel(7, linha).tipo, T::B);
        QCOMPARE(b.cel(7, linha).operando, std::string("Q1"));
        QCOMPARE(b.estado().programa.rotulo_linha(linha), std::string("partida"));
        QCOMPARE(b.estado().programa.tipo_controlador, 12); // no header: the model stays
        // A successful open disables Simul here too.
        QVERIFY(!b.botao(nomes_form1::simul)->isEnabled());
    }

    void saveWarnsOfRowsThatWouldLoseText() {
        Bancada b;
        auto& cel = b.estado().programa.celula(7, 4);
        cel.tipo = T::MENU;
        cel.operando = "Z1";
        cel.parametros[param::preset] = "10";
        // Ten messages of 20 characters on one MENU are more than the record keeps, so the save
        // asks about row 4.
        for (int n = 1; n <= 10; ++n)
            b.estado().programa.mensagem_menu(n) = std::string(20, 'A');
        const std::string alvo = caminho(b, "longo.LD");

        // No: nothing written.
        b.dialogos.arquivos.push_back(alvo);
        // No answer is queued, which counts as No: the file must not appear.
        b.form1().acao(nomes_form1::salvar_como)->trigger();
        QCOMPARE(b.ultima_caixa().tipo, DialogosRoteiro::Tipo::pergunta);
        QVERIFY(b.ultima_caixa().texto.find("A linha 4 tem") != std::string::npos);
        QCOMPARE(b.ultima_caixa().titulo, std::string("Atenção !!!"));
        QVERIFY(!std::filesystem::exists(alvo));
        // Yes: saved as it fits.
        b.dialogos.arquivos.push_back(alvo);
        b.dialogos.respostas.push_back(true);
        b.form1().acao(nomes_form1::salvar_como)->trigger();
        QVERIFY(std::filesystem::exists(alvo));

        // A folder that is not there: the error is shown, nothing claims success.
        b.estado().programa.celula(7, 4) = {};
        b.dialogos.arquivos.push_back(caminho(b, "falta/prog.LD"));
        b.form1().acao(nomes_form1::salvar_como)->trigger();
        QCOMPARE(b.ultima_caixa().titulo, std::string("ERRO !!!"));
        QVERIFY(b.ultima_caixa().texto.find("salvar") != std::string::npos);
    }
    void openClosesTheCommentBeingEdited() {
        Bancada b;
        b.estado().programa.rotulo_linha(5) = "do arquivo";
        b.dialogos.arquivos.push_back(caminho(b, "c.LD"));
        b.form1().acao(nomes_form1::salvar_como)->trigger();
        b.estado().programa.rotulo_linha(5) = "L5:";

        // A comment left open over row 5 belongs to the program that is going away.
        QTest::mouseDClick(b.grade().superficie(), Qt::LeftButton, {},
                           korvel::editor::qt::retangulo_rotulo_linha(5).center());
        QLineEdit* comentario = b.grade().editor_comentario();
        QVERIFY(comentario->isVisible());
        // The text is typed but not committed; the open must drop it.
        comentario->setText(QStringLiteral("antigo"));
        b.dialogos.arquivos.push_back(caminho(b, "c.LD"));
        b.form1().acao(nomes_form1::abrir)->trigger();
        QVERIFY(!comentario->isVisible());
        // Enter after the open must not write "antigo" into the newly read program.
        b.enter();
        QCOMPARE(b.estado().programa.rotulo_linha(5), std::string("do arquivo"));
    }

    void ctrlAAndCtrlSAskForTheFile() {
        Bancada b;
        // The shortcuts only reach an active window, so the test waits for it first.
        QVERIFY(QTest::qWaitForWindowActive(&b.form1()));
        QTest::keyClick(&b.form1(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&b.form1(), Qt::Key_S, Qt::ControlModifier);
        // Neither dialog has a queued name, so nothing is opened or saved; only their order is
        // checked.
        QCOMPARE(b.dialogos.registros.size(), std::size_t{2});
        QCOMPARE(b.dialogos.registros[0].tipo, DialogosRoteiro::Tipo::arquivo_abrir);
        QCOMPARE(b.dialogos.registros[1].tipo, DialogosRoteiro::Tipo::arquivo_salvar);
        // Neither letter reached the palette.
        QCOMPARE(b.cel(1, 1).tipo, T::vazio);
    }

    // An in-place editor that closes gives the keyboard back to the grid: the menu shortcuts work
    // after a row comment and after an operand entry, without a click on the grid first.
    void ctrlAAsksForTheFileAfterACommentOrAnEntry_data() {
        QTest::addColumn<bool>("comentario");
        QTest::newRow("comentário") << true;
        QTest::newRow("operando") << false;
    }
    void ctrlAAsksForTheFileAfterACommentOrAnEntry() {
        QFETCH(bool, comentario);
        Bancada b;
        QVERIFY(QTest::qWaitForWindowActive(&b.form1()));
        if (comentario) {
            QTest::mouseDClick(b.grade().superficie(), Qt::LeftButton, {},
                               korvel::editor::qt::retangulo_rotulo_linha(2).center());
            // The comment editor must hold the focus so "x" goes into it and Enter closes it.
            QVERIFY(b.grade().editor_comentario()->hasFocus());
            b.digita("x");
        } else {
            b.digita("ai1");
        }
        b.enter();
        // The key goes to b.alvo() rather than to the grid, so the shortcut must work from
        // wherever the keyboard ended up.
        QTest::keyClick(b.alvo(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(b.dialogos.registros.size(), std::size_t{1});
        QCOMPARE(b.dialogos.registros[0].tipo, DialogosRoteiro::Tipo::arquivo_abrir);
    }
};

// QTEST_MAIN supplies main and runs every slot; the moc include is needed because the Q_OBJECT
// class lives in this file.
QTEST_MAIN(TesteArquivoJanela)
#include "test_arquivo_janela.moc"
