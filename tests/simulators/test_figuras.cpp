// The plants' picture files: the generator draws every one at its size, under the plant's folder,
// and a plant finds the first one missing.

#include "simulators/pictures/figuras.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <set>

using namespace korvel::simuladores;

class TesteFiguras : public QObject {
    Q_OBJECT
private slots:
    void generatorDrawsEveryPictureBesideItsProgram() {
        QTemporaryDir pasta;
        QCOMPARE(QProcess::execute(QStringLiteral(GERA_FIGURAS), {pasta.path()}), 0);
        const std::filesystem::path raiz = pasta.path().toStdString();
        std::set<std::string> programas;
        for (const FiguraPlanta& f : figuras_plantas()) {
            programas.insert(f.programa);
            const QImage img(QString::fromStdString(caminho_figura(raiz / f.programa, f).string()), "BMP");
            QVERIFY2(!img.isNull(), f.arquivo);
            QCOMPARE(img.size(), QSize(f.largura, f.altura));
        }
        QCOMPARE(programas, (std::set<std::string>{"crate_sorter", "crate_filler", "tank_level"}));
        QCOMPARE(figura_ausente(raiz / "tank_level", "tank_level"), std::nullopt);
        // Frames of one animation differ.
        QVERIFY(QImage(pasta.path() + "/crate_sorter/separador_caixas/esteirah1.bmp") !=
                QImage(pasta.path() + "/crate_sorter/separador_caixas/esteirah2.bmp"));

        std::filesystem::remove(raiz / "tank_level/figuras_bomba/Bomba2.bmp");
        QCOMPARE(figura_ausente(raiz / "tank_level", "tank_level"),
                 std::optional<std::string>("figuras_bomba/Bomba2.bmp"));
        // Looked for beside the program, never in the working directory.
        QCOMPARE(figura_ausente(raiz / "crate_sorter", "tank_level"),
                 std::optional<std::string>("figuras_bomba/valvula_fechada.bmp"));
        QCOMPARE(figura_ausente(raiz, "io_panel"), std::nullopt);
    }
};

QTEST_MAIN(TesteFiguras)
#include "test_figuras.moc"
