// The whole road on the real main window: draw a rung with the keyboard, "Compila" with the real
// firmware build, switch "Simul" on, force the input by double-click and watch the output come on.

#include "firmware/pastas.h"
#include "ide/editor/qt/nomes_form1.h"
#include "tests/editor_qt/edicao_bancada.h"
#include "tests/support/ferramentas_avr.h"

#include <QtTest>

using korvel::editor::TTipoElemento;
using korvel::teste::Bancada;
namespace nomes_form1 = korvel::editor::qt::nomes_form1;

class TestePontaAPonta : public QObject {
    Q_OBJECT
private slots:
    void drawsCompilesAndSimulates() {
        if (const auto falta = korvel::teste::falta_avr(); !falta.empty()) QSKIP(falta.c_str());
        Bancada b;
        const auto pastas =
            korvel::firmware::gera_pastas(KORVEL_FIRMWARE_MODELO, b.pasta.path().toStdString());
        QVERIFY(pastas.ok());

        // I1 ---| |--------------( Q1 )
        b.digita("A");
        b.digita("i1");
        b.enter();
        b.tecla(Qt::Key_Right);
        b.digita("hhhhh");
        b.digita("B");
        b.digita("q1");
        b.enter();
        QCOMPARE(b.cel(7, 1).tipo, TTipoElemento::B);
        QVERIFY(b.dialogos.registros.empty());

        QAbstractButton* simul = b.botao(nomes_form1::simul);
        QVERIFY(!simul->isEnabled());
        b.botao(nomes_form1::compila)->click();
        QTRY_VERIFY_WITH_TIMEOUT(simul->isEnabled(), 300000);
        QVERIFY(b.botao(nomes_form1::compila)->isEnabled());
        QVERIFY(b.botao(nomes_form1::conecta_grava)->isEnabled());

        simul->click();
        QCOMPARE(simul->text(), QStringLiteral("Simul - Ativada"));
        QVERIFY(b.partida.form4().isVisible());
        QVERIFY(b.estado().simulando);

        auto& t = b.estado().tabelas;
        b.partida.simulacao().Timer1Timer();
        QVERIFY(!t.bits_q[1]);
        QVERIFY(!b.estado().vista.marcador(7, 1));

        b.duplo_clique(1, 1, {27, 50});
        QVERIFY(t.bits_i[1]);
        b.partida.simulacao().Timer1Timer();
        QVERIFY(t.bits_q[1]);
        QVERIFY(b.estado().vista.marcador(1, 1));
        QVERIFY(b.estado().vista.marcador(7, 1));
        // While the scan runs the editor places nothing.
        b.digita("A");
        QCOMPARE(b.cel(1, 2).tipo, TTipoElemento::vazio);

        simul->click();
        QCOMPARE(simul->text(), QStringLiteral("Simul - Desativada"));
        QVERIFY(!b.estado().simulando);
        QVERIFY(!b.partida.form4().isVisible());
        // Switching off clears the tables; one more scan runs, then the timer stops.
        QVERIFY(!t.bits_i[1]);
        QVERIFY(b.partida.simulacao().Timer1()->isActive());
        b.partida.simulacao().Timer1Timer();
        QVERIFY(!b.partida.simulacao().Timer1()->isActive());
        QVERIFY(b.dialogos.registros.empty());
    }
};

QTEST_MAIN(TestePontaAPonta)
#include "test_ponta_a_ponta.moc"
