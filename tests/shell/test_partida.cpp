/*
 * Drives one Partida start-up after another through its windows, timers and scripted dialogs, and
 * checks the window creation order, control names, placement, the start-up stages, the guard
 * before the grid exists, compile refusals, the closing question, menus and the palette. Abertura
 * bundles a scratch folder, a DialogosRoteiro and stage hooks that record their calls, so each
 * test starts from a fresh instance. Tests that need the editing grid call inicia and then tick
 * Timer7Timer by hand ticks_para_montar times rather than waiting on the timer. The scripted
 * dialogs answer from respostas and log each message in registros, which tests read afterwards.
 */
#include "ide/compiler/qt/compilacao_qt.h"
#include "ide/editor/qt/geometria.h"
#include "ide/shell/partida.h"
#include "tests/support/dialogos_roteiro.h"

#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSignalSpy>
#include <QtTest>

using korvel::Icone;
using korvel::editor::Cursor;
using korvel::editor::LadderProgram;
using korvel::shell::EstadoPrograma;
using korvel::shell::Partida;
using korvel::shell::PassosPartida;
using korvel::teste::DialogosRoteiro;

namespace {

// A start-up in a scratch folder of its own, its steps recorded.
struct Abertura {
    QTemporaryDir pasta;
    DialogosRoteiro dialogos;
    std::vector<std::string> passos;
    // Returned by the le_porta hook; left empty it makes start-up fall back to "ttyS0", and
    // portIsReadFromTheFile sets it before inicia runs.
    std::optional<std::string> porta;
    // Declared last on purpose: members are built in declaration order, and the constructor below
    // reads pasta and dialogos while the hooks capture this to reach passos and porta, so moving
    // partida above them would hand it unbuilt members.
    Partida partida;

    // Passes the start-up interval constant, unlike aRealTickBuildsTheGrid, which passes 1 and
    // waits for a real timer tick.
    Abertura()
        : partida(dialogos, pasta.path().toStdString(), passos_gravados(), Partida::intervalo_abertura_ms) {}

    // Each hook appends a tag to passos, so a test can compare the exact order in which the stages
    // ran; le_porta also records the folder it was given and answers with porta.
    PassosPartida passos_gravados() {
        PassosPartida p;
        p.cria_avaliador = [this](EstadoPrograma&) { passos.push_back("avaliador"); };
        p.le_porta = [this](const std::filesystem::path& dir) {
            passos.push_back("porta:" + dir.string());
            return porta;
        };
        p.nomeia_variaveis = [this](EstadoPrograma&) { passos.push_back("variaveis"); };
        p.cria_itens_dde = [this](EstadoPrograma&) { passos.push_back("dde"); };
        // "fim" is recorded only by this hook; asksOnClosing checks that it is absent after a
        // refused close and last after a confirmed one.
        p.ao_finalizar = [this](EstadoPrograma&) { passos.push_back("fim"); };
        return p;
    }
    korvel::editor::qt::TForm1& form1() { return partida.form1(); }
    QAbstractButton* botao(const char* n) { return form1().botao(QString::fromLatin1(n)); }
    QString texto(const char* n) { return form1().rotulo(QString::fromLatin1(n))->text(); }
    // Brings the editor to the built grid without waiting for Timer7: inicia, then exactly as many
    // manual ticks as the grid needs.
    void abre_ate_a_grade() {
        partida.inicia();
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            partida.Timer7Timer();
    }
};

} // namespace

// Every slot builds its own Abertura or Partida, so no window, folder or dialog log carries over
// from one test to the next.
class TestePartida : public QObject {
    Q_OBJECT
private slots:
    // Only constructs the windows, without inicia, so it also checks that nothing is shown yet.
    void windowsAreCreatedInOrder() {
        Abertura a;
        QStringList nomes;
        for (QWidget* w : a.partida.ordem_criacao())
            nomes << w->objectName();
        // The exact list and order of the ten windows that ordem_criacao returns.
        QCOMPARE(nomes, (QStringList{"Form1", "Form3", "Form4", "Form5", "Form6", "Form7", "Form8", "Form9",
                                     "Form10", "Form11"}));
        QCOMPARE(a.form1().windowTitle(), QStringLiteral("Editor LADDER >>> KORVEL1"));
        QCOMPARE(a.form1().size(), QSize(807, 593));
        QCOMPARE(a.partida.form4().windowTitle(), QStringLiteral("Memórias Inteiras"));
        for (QWidget* w : a.partida.ordem_criacao())
            QVERIFY(!w->isVisible());
    }

    // The controls other code finds through each window's named constants still carry the design's names.
    void dialogControlsCarryTheirDesignNames() {
        Abertura a;
        Partida& p = a.partida;
        // Pairs each window with names that must exist beneath it; findChild searches every
        // descendant object, so actions and timers count as well as widgets.
        const std::pair<QWidget*, std::vector<const char*>> janelas[] = {
            {&p.form1(),
             {"FileOpen1", "FileSaveAs1", "conf_hardware", "Com_ajuste", "Grav_firmware", "Action1",
              "GroupBox1", "GroupBox2", "GroupBox3"}},
            {&p.form4(), {"PageControl1"}},
            {&p.form5(), {"GroupBox1", "ComboBox1", "Button1", "Button2", "TestaControlador"}},
            {&p.form6(), {"GroupBox1", "Button1", "Timer3"}},
            {&p.form7(),
             {"ActionMainMenuBar1", "FileOpen1", "FileSaveAs1", "SpeedButton1", "GroupBox1", "memo1"}},
            {&p.form8(), {"ActionMainMenuBar1", "FileOpen1", "FileSaveAs1", "Button2", "Memo1", "Memo2"}},
            {&p.form9(), {"ComboBox1"}},
            {&p.form11(),
             {"Button1", "Button2", "Button3", "Button4", "Button5", "Label1", "Label2", "Edit1",
              "TimerModbus"}},
        };
        for (const auto& [janela, nomes] : janelas)
            for (const char* n : nomes)
                QVERIFY2(janela->findChild<QObject*>(QLatin1String(n)),
                         qPrintable(janela->objectName() + u'.' + QLatin1String(n)));
    }

    // Each window opens, from the main window's menus and buttons, where the design puts it: the
    // main window, splash, status window and model dialog centred on the desktop, the memory monitor
    // clear of the grid's first columns, the menu designer at its own place where that fits.
    void windowsOpenWhereTheDesignPutsThem() {
        Abertura a;
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // Give or take the frame's few pixels.
        const auto centrada = [&](QWidget& w) {
            const QPoint d = w.frameGeometry().center() - area.center();
            return w.isVisible() && std::abs(d.x()) <= 4 && std::abs(d.y()) <= 4;
        };
        // The main window and the splash are both centred straight after inicia, before any tick,
        // and the main window stays centred once the grid is built.
        a.partida.inicia();
        QVERIFY(centrada(a.form1()));
        QVERIFY(centrada(a.partida.form10()));
        for (int i = 0; i < Partida::ticks_para_montar; ++i)
            a.partida.Timer7Timer();
        QVERIFY(centrada(a.form1()));

        a.form1().acao("conf_hardware")->trigger();
        QVERIFY(centrada(a.partida.form5()));
        // A model with a menu, so that "IHM" opens the designer.
        auto* lista = a.partida.form5().findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        // setCurrentIndex does not emit activated, which answers user picks only, so the test
        // emits it itself; index 20 is model 21, following the modelo - 1 mapping used by escolhe
        // below.
        lista->setCurrentIndex(20);
        emit lista->activated(20);
        a.botao("SpeedButton31")->click();
        QVERIFY(a.partida.form7().isVisible());
        // Wider than this screen: its left edge on the screen's, its own top kept.
        QCOMPARE(a.partida.form7().pos(), QPoint(0, 107));

        // Queues the path the scripted open dialog will return: a file that does not exist in the
        // fresh folder, and opening it still brings up the report window, centred.
        a.dialogos.arquivos.push_back((a.pasta.path() + "/nenhum.LD").toStdString());
        a.form1().acao("FileOpen1")->trigger();
        QVERIFY(centrada(a.partida.form3()));

        a.partida.form4().mostra_na_frente(); // as the simulation and debugging show it
        // Shown through mostra_na_frente, the memory monitor lands at its design place of 41, 131.
        QCOMPARE(a.partida.form4().pos(), QPoint(41, 131));
    }

    void windowsInTheirPlaceAndOnTop() {
        Abertura a;
        // The compile report belongs to the main window and so stays above it.
        QCOMPARE(a.partida.form3().parentWidget(), &a.form1());
        // form3 has form1 as parent yet is still a top-level window, which is what keeps it above
        // the main window.
        QVERIFY(a.partida.form3().isWindow());
        // The splash stays over the main window, which start-up shows first.
        QVERIFY(a.partida.form10().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Every splash text shows whole, whatever font stands in for the one it asks for.
        for (const char* nome : {"Label1", "Label4", "Label2", "Label3"}) {
            // Two checks per label: its geometry ends inside the splash's width, and its text
            // measured in the font actually in use fits within its contents rectangle.
            auto* l = a.partida.form10().findChild<QLabel*>(QLatin1String(nome));
            QVERIFY2(l->geometry().right() < a.partida.form10().width(), nome);
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->contentsRect().width(), nome);
        }
    }

    void fullStartUp() {
        Abertura a;
        // inicia runs stage 2 at once, so the hooks have already been called by the next line, and
        // "fim" is not among them.
        a.partida.inicia();
        // Stage 2, in its order, with the start-up folder injected.
        const std::string dir = a.pasta.path().toStdString();
        QCOMPARE(a.passos, (std::vector<std::string>{"avaliador", "porta:" + dir, "variaveis", "dde"}));
        const EstadoPrograma& e = a.partida.estado();
        QCOMPARE(e.passo_progresso, 200);
        QCOMPARE(e.modelo_compilado, 100);
        QCOMPARE(e.dir_inicial.string(), dir);
        QCOMPARE(e.dir_base.string(), dir);
        // porta is empty here, so the port name falls back to the default.
        QCOMPARE(e.nome_porta, std::string("ttyS0")); // no config.prx
        QCOMPARE(e.programa.tipo_controlador, 1);
        QCOMPARE(a.texto("Label11"), QStringLiteral("Programando KT-RV11"));
        QCOMPARE(a.form1().rotulo("Label11")->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QVERIFY(a.partida.form10().isVisible());
        // After inicia only Timer7 runs, at a 1000 ms interval; the other five timers stay
        // stopped.
        QTimer* t7 = a.form1().timer("Timer7");
        QVERIFY(t7->isActive());
        QCOMPARE(t7->interval(), 1000);
        for (const char* t : {"Timer1", "Timer3", "Timer4", "Timer5", "Timer6"})
            QVERIFY(!a.form1().timer(t)->isActive());

        // Three ticks; the grid waits for the third.
        a.partida.Timer7Timer();
        a.partida.Timer7Timer();
        QVERIFY(!a.form1().Frame21()->montada());
        QVERIFY(a.form1().Frame21()->editor_comentario() == nullptr);
        a.partida.Timer7Timer();
        QVERIFY(a.form1().Frame21()->montada());
        QVERIFY(!t7->isActive());
        QVERIFY(!a.partida.form10().isVisible());
        QVERIFY(a.form1().isVisible());
        QCOMPARE(e.ticks_abertura, 3);
        QCOMPARE(e.cursor, (Cursor{1, 1}));
        QCOMPARE(a.texto("Label9"), QStringLiteral("Col: 1"));
        QCOMPARE(a.texto("Label10"), QStringLiteral("Lin: 1"));
        QVERIFY(a.botao("SpeedButton18")->isEnabled());
        QCOMPARE(a.botao("SpeedButton18")->text(), QStringLiteral("Compila"));
        // These five buttons stay disabled right after start-up, while the compile button is
        // enabled and captioned "Compila".
        for (const char* b :
             {"SpeedButton27", "SpeedButton29", "SpeedButton11", "SpeedButton31", "SpeedButton24"})
            QVERIFY2(!a.botao(b)->isEnabled(), b);
        QCOMPARE(a.botao("SpeedButton29")->text(), QStringLiteral("Depuração - Desativada"));
        QCOMPARE(a.botao("SpeedButton11")->text(), QStringLiteral("Simul - Desativada"));
        QVERIFY(a.botao("SpeedButton29")->isCheckable() && a.botao("SpeedButton11")->isCheckable());
        auto* g = a.form1().Frame21();
        QVERIFY(g->editor_comentario()->isHidden() && g->editor_operando()->isHidden());
        // A normal start-up shows no message at all.
        QVERIFY(a.dialogos.registros.empty());

        // A late tick changes nothing.
        a.partida.Timer7Timer();
        QCOMPARE(e.ticks_abertura, 4);
        QVERIFY(!t7->isActive());
    }

    void aCompileRefusalTakesTheCursorToTheCell() {
        Abertura a;
        a.abre_ate_a_grade();
        // Rung 1 fine, rung 40's first row has a gap at column 3.
        auto& p = a.partida.estado().programa;
        // Fills rungs 1 and 40 alike: a NA contact with I1 in column 1, H links in columns 2 to 6
        // and a B coil with Q1 in column 7.
        for (int r : {1, 40})
            for (int c = 1; c <= 7; ++c) {
                auto& cel = p.celula(c, r);
                cel.tipo =
                    c == 7 ? korvel::editor::TTipoElemento::B
                           : (c == 1 ? korvel::editor::TTipoElemento::NA : korvel::editor::TTipoElemento::H);
                cel.operando = c == 1 ? "I1" : c == 7 ? "Q1" : "";
            }
        // Assigning {} resets the cell to a default one, which opens the gap in rung 40's first
        // row.
        p.celula(3, 40) = {};
        a.botao("SpeedButton18")->click();
        // QTRY_VERIFY polls the event loop, since the refusal message may arrive only after
        // further events.
        QTRY_VERIFY(!a.dialogos.registros.empty());
        QCOMPARE(a.dialogos.registros.back().texto,
                 std::string("Linha 40, coluna 3: Primeira linha do Rung de estar completa"));
        QCOMPARE(a.partida.estado().cursor, (Cursor{3, 40}));
        QCOMPARE(a.texto("Label10"), QStringLiteral("Lin: 40"));
        auto* g = a.form1().Frame21();
        const QRect cel = korvel::editor::qt::retangulo_celula(3, 40);
        QVERIFY(cel.top() >= g->posicao_rolagem());
        QVERIFY(cel.bottom() < g->posicao_rolagem() + g->viewport()->height());
    }

    void portIsReadFromTheFile() {
        Abertura a;
        // Set before inicia, because the port is read during stage 2.
        a.porta = "/dev/ttyUSB0";
        a.partida.inicia();
        QCOMPARE(a.partida.estado().nome_porta, std::string("/dev/ttyUSB0"));
    }

    void aRealTickBuildsTheGrid() {
        QTemporaryDir pasta;
        DialogosRoteiro d;
        // Built with a 1 ms interval and no hooks, so the real Timer7 builds the grid within the 5
        // s wait.
        Partida p(d, pasta.path().toStdString(), {}, 1);
        p.inicia();
        QTRY_VERIFY_WITH_TIMEOUT(p.form1().Frame21()->montada(), 5000);
    }

    void asksOnClosing() {
        Abertura a;
        a.abre_ate_a_grade();
        // The scripted answer false declines the question, so close() returns false and the window
        // stays visible.
        a.dialogos.respostas = {false};
        QVERIFY(!a.form1().close());
        QVERIFY(a.form1().isVisible());
        QCOMPARE(a.dialogos.registros.size(), std::size_t{1});
        // Exactly one question was logged, and its text, title and icon are checked.
        const auto& r = a.dialogos.registros[0];
        QCOMPARE(r.tipo, DialogosRoteiro::Tipo::pergunta);
        QCOMPARE(r.texto, std::string("Deseja finalizar o programa?"));
        QCOMPARE(r.titulo, std::string("Korvel1"));
        QCOMPARE(r.icone, Icone::pergunta);
        QVERIFY(std::find(a.passos.begin(), a.passos.end(), "fim") == a.passos.end());

        // A true answer lets the close go ahead; the window hides and the finishing hook runs
        // last.
        a.dialogos.respostas = {true};
        QVERIFY(a.form1().close());
        QVERIFY(!a.form1().isVisible());
        QCOMPARE(a.passos.back(), std::string("fim"));
    }

    void keysMenusAndButtonsDoNothingBeforeTheGrid() {
        Abertura a;
        int teclas = 0;
        // Both hooks count every key that reaches the main window and return true so the event is
        // treated as handled.
        a.form1().ao_pressionar_tecla = [&](int) { return ++teclas, true; };
        a.form1().ao_digitar = [&](const QString&) { return ++teclas, true; };
        QSignalSpy botoes(&a.form1(), &korvel::editor::qt::TForm1::botao_clicado);
        QSignalSpy acoes(&a.form1(), &korvel::editor::qt::TForm1::acao_executada);
        // Tries editing keys, the open and save actions and several palette buttons in turn;
        // before the grid is built none of them may get through.
        const auto tentar = [&] {
            for (int k : {Qt::Key_Return, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left, Qt::Key_Right,
                          Qt::Key_Delete, Qt::Key_A, Qt::Key_T})
                QTest::keyClick(&a.form1(), static_cast<Qt::Key>(k));
            for (const char* n : {"FileOpen1", "FileSaveAs1"})
                a.form1().acao(n)->trigger();
            for (const char* n : {"SpeedButton18", "SpeedButton2", "SpeedButton30", "SpeedButton20"})
                a.botao(n)->click();
        };
        // Tried twice: before inicia, and after one tick while the splash is still up.
        tentar(); // before the main window is shown
        a.partida.inicia();
        a.partida.Timer7Timer();
        tentar(); // while the splash is up
        QCOMPARE(teclas, 0);
        QCOMPARE(botoes.count(), 0);
        QCOMPARE(acoes.count(), 0);
        // The program is still the default LadderProgram and no dialog was shown, so the ignored
        // input changed nothing.
        QVERIFY(a.partida.estado().programa == LadderProgram());
        QVERIFY(a.dialogos.registros.empty());

        // Two more ticks, three in all, build the grid; after that a click and a key do get
        // through.
        a.partida.Timer7Timer();
        a.partida.Timer7Timer();
        a.botao("SpeedButton18")->click();
        QCOMPARE(botoes.count(), 1);
        QCOMPARE(botoes.at(0).at(0).toString(), QStringLiteral("SpeedButton18"));
        QTest::keyClick(&a.form1(), Qt::Key_Down);
        QCOMPARE(teclas, 1);
    }

    void enterInTheCommentEditorGoesThroughTheWindow() {
        Abertura a;
        a.abre_ate_a_grade();
        auto* g = a.form1().Frame21();
        g->ComentDblclick(3);
        QLineEdit* e = g->editor_comentario();
        e->setText(QStringLiteral("Esteira"));
        QTest::keyClick(e, Qt::Key_Return);
        QVERIFY(e->isHidden());
        QCOMPARE(a.partida.estado().programa.rotulo_linha(3), std::string("Esteira"));
    }

    void menusHaveTheirCaptionsAndShortcuts_data() {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QKeySequence>("atalho");
        QTest::newRow("abrir") << "FileOpen1"
                               << "&Abrir..." << QKeySequence(Qt::CTRL | Qt::Key_A);
        QTest::newRow("salvar") << "FileSaveAs1"
                                << "&Salvar Como..." << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("hardware") << "conf_hardware"
                                  << "&Configurar Hardware" << QKeySequence();
        QTest::newRow("porta") << "Com_ajuste"
                               << "&Ajuste Porta Serial" << QKeySequence();
        QTest::newRow("firmware") << "Grav_firmware"
                                  << "&Recupera Firmware" << QKeySequence();
        QTest::newRow("modbus") << "Action1"
                                << "A&juste Protocolo Comunicação" << QKeySequence();
        QTest::newRow("crate_filler") << "abre_crate_filler"
                                      << "&Abre crate_filler" << QKeySequence();
        QTest::newRow("crane_rig") << "Action5"
                                   << "Abre crane_rig" << QKeySequence();
    }
    void menusHaveTheirCaptionsAndShortcuts() {
        QFETCH(QString, acao);
        QFETCH(QString, legenda);
        QFETCH(QKeySequence, atalho);
        Abertura a;
        QAction* ac = a.form1().acao(acao);
        QVERIFY(ac);
        QCOMPARE(ac->text(), legenda);
        QCOMPARE(ac->shortcut(), atalho);
        QStringList menus;
        // Every row also checks the three top menus in order, and that the third holds 8 actions.
        for (QAction* m : a.form1().ActionMainMenuBar1()->actions())
            menus << m->text();
        QCOMPARE(menus, (QStringList{"&Arquivo", "&Comunicação", "&Simulações"}));
        QCOMPARE(a.form1().ActionMainMenuBar1()->actions().at(2)->menu()->actions().size(), 8);
    }

    void menuWindowsOnlyComeToTheFront() {
        Abertura a;
        // Triggering the same action twice only brings the dialog forward again; this works before
        // the grid exists too.
        a.form1().acao("conf_hardware")->trigger(); // also before the grid: harmless
        a.form1().acao("conf_hardware")->trigger();
        QVERIFY(a.partida.form5().isVisible());
        a.form1().acao("Action1")->trigger();
        QVERIFY(a.partida.form11().isVisible());
        a.abre_ate_a_grade();
        a.botao("SpeedButton33")->click();
        QVERIFY(a.partida.form8().isVisible());
        // With the default model IHM stays disabled, so clicking it leaves the menu designer
        // hidden.
        QVERIFY(!a.partida.form7().isVisible()); // IHM stays disabled
        a.botao("SpeedButton31")->click();
        QVERIFY(!a.partida.form7().isVisible());
    }

    // The model dialog hides the menu designer on every model change, also to another model with a menu.
    void changingTheModelHidesTheMenuDesigner() {
        Abertura a;
        a.abre_ate_a_grade();
        QComboBox* lista = a.partida.form5().findChild<QComboBox*>(QStringLiteral("ComboBox1"));
        QVERIFY(lista);
        // Maps a model number to its list index, modelo - 1, and emits activated as a user pick
        // would.
        auto escolhe = [lista](int modelo) {
            lista->setCurrentIndex(modelo - 1);
            emit lista->activated(modelo - 1);
        };
        // Model 21 enables IHM; model 25 hides the designer yet keeps IHM enabled; model 1 hides
        // it and disables IHM.
        escolhe(21);
        QVERIFY(a.botao("SpeedButton31")->isEnabled());
        a.botao("SpeedButton31")->click();
        QVERIFY(a.partida.form7().isVisible());
        escolhe(25);
        QVERIFY(!a.partida.form7().isVisible());
        QVERIFY(a.botao("SpeedButton31")->isEnabled());
        a.botao("SpeedButton31")->click();
        QVERIFY(a.partida.form7().isVisible());
        escolhe(1);
        QVERIFY(!a.partida.form7().isVisible());
        QVERIFY(!a.botao("SpeedButton31")->isEnabled());
    }

    void aBuiltSheetGoesIntoTheCompile() {
        Abertura a;
        a.abre_ate_a_grade();
        a.botao("SpeedButton33")->click();
        auto& f8 = a.partida.form8();
        // Sets the sheet's state, then Button2 hands the sheet to the compile, whose stored copy
        // is checked against what form8 holds.
        f8.define_estado({3, 0, 2, 1, 7, 0, 0, 0, 0, 0, 0});
        f8.findChild<QAbstractButton*>(QStringLiteral("Button2"))->click();
        const auto& p = a.partida.compilacao().planilha;
        QVERIFY(p.planilha_ativa);
        QCOMPARE(p.temporizador, std::string("T3"));
        QCOMPARE(p.ciclo_comunicacao, 10);
        QCOMPARE(p.linhas, f8.planilha().linhas);
        // Model 1 knows its firmware folder, which the scratch start-up folder lacks.
        QCOMPARE(a.dialogos.registros.size(), std::size_t{1});
        QCOMPARE(a.dialogos.registros[0].titulo, std::string("ERRO !!!"));
    }

    void paletteHasItsCaptionsAndTips_data() {
        // An empty caption marks a button that shows only an icon; an empty tip means no tooltip
        // is expected.
        QTest::addColumn<QString>("botao");
        QTest::addColumn<QString>("grupo");
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("dica");
        QTest::newRow("B") << "SpeedButton6"
                           << "GroupBox1"
                           << ""
                           << "Bobina simples - B";
        QTest::newRow("RE") << "SpeedButton19"
                            << "GroupBox1"
                            << ""
                            << "Bobina Reset - R";
        QTest::newRow("S") << "SpeedButton15"
                           << "GroupBox1"
                           << ""
                           << "Bobina Set - S";
        QTest::newRow("RBL") << "SpeedButton22"
                             << "GroupBox1"
                             << "RBL"
                             << "";
        QTest::newRow("MOVI") << "SpeedButton32"
                              << "GroupBox1"
                              << ""
                              << "";
        QTest::newRow("TON") << "SpeedButton16"
                             << "GroupBox1"
                             << "TON"
                             << "Temporizador - T";
        QTest::newRow("CNT") << "SpeedButton17"
                             << "GroupBox1"
                             << "CNT"
                             << "Contador - C";
        QTest::newRow("MENU") << "SpeedButton24"
                              << "GroupBox1"
                              << "MENU"
                              << "";
        QTest::newRow("MOV") << "SpeedButton28"
                             << "GroupBox1"
                             << ""
                             << "Movimentação Variáveis - M";
        QTest::newRow("MAT") << "SpeedButton34"
                             << "GroupBox1"
                             << "MAT"
                             << "";
        QTest::newRow("H") << "SpeedButton4"
                           << "GroupBox2"
                           << ""
                           << "Conexão horizontal - H";
        QTest::newRow("NA") << "SpeedButton2"
                            << "GroupBox2"
                            << ""
                            << "Contato Aberto - A";
        QTest::newRow("NF") << "SpeedButton3"
                            << "GroupBox2"
                            << ""
                            << "Contato Fechado - F";
        QTest::newRow("V") << "SpeedButton5"
                           << "GroupBox2"
                           << ""
                           << "Conexão Vertical - V";
        QTest::newRow("COM") << "SpeedButton33"
                             << "GroupBox2"
                             << "COM"
                             << "";
        QTest::newRow("inserir") << "SpeedButton20"
                                 << "GroupBox2"
                                 << "inserir"
                                 << "Insere uma Linha em Branco";
        QTest::newRow("Eliminar") << "SpeedButton21"
                                  << "GroupBox2"
                                  << "Eliminar"
                                  << "Elimina Linha";
        QTest::newRow("Limpar") << "SpeedButton30"
                                << "GroupBox2"
                                << "Limpar"
                                << "Limpa Todo Editor";
        QTest::newRow("IHM") << "SpeedButton31"
                             << "GroupBox2"
                             << "IHM"
                             << "";
        QTest::newRow("MAT bloco") << "SpeedButton26"
                                   << "GroupBox3"
                                   << ""
                                   << "Bloco Matemática";
        QTest::newRow("COMP") << "SpeedButton25"
                              << "GroupBox3"
                              << ""
                              << "Bloco Comparador";
    }
    void paletteHasItsCaptionsAndTips() {
        QFETCH(QString, botao);
        QFETCH(QString, grupo);
        QFETCH(QString, legenda);
        QFETCH(QString, dica);
        Abertura a;
        QAbstractButton* b = a.form1().botao(botao);
        QVERIFY(b);
        // The button must sit directly in the named group box, not merely somewhere inside it.
        QCOMPARE(b->parentWidget()->objectName(), grupo);
        QCOMPARE(b->text(), legenda);
        QCOMPARE(b->toolTip(), dica);
        // A button with no caption must carry an icon, so none of the palette is left blank.
        if (legenda.isEmpty()) QVERIFY(!b->icon().isNull());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs every private slot; the moc
// include is needed because the Q_OBJECT class lives in this .cpp file.
QTEST_MAIN(TestePartida)
#include "test_partida.moc"
