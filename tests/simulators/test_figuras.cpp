// The plants' picture files: the generator draws every one at its size, under the plant's folder,
// and a plant finds the first one missing or damaged.

#include "simulators/pictures/figuras.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <set>

using namespace korvel::simuladores;

// Two kinds of check: the first slot runs the generator once and walks the whole picture list, and
// the data-driven pair feeds each byte sequence both straight to bmp_inteiro and, written over one
// generated picture, to figura_recusada.
class TesteFiguras : public QObject {
    Q_OBJECT
private slots:
    void generatorDrawsEveryPictureBesideItsProgram() {
        QTemporaryDir pasta;
        // The generator runs as its own process with the temporary folder as its only argument,
        // and must exit with 0 before any file is read.
        QCOMPARE(QProcess::execute(QStringLiteral(GERA_FIGURAS), {pasta.path()}), 0);
        const std::filesystem::path raiz = pasta.path().toStdString();
        std::set<std::string> programas;
        // Each entry is loaded as BMP from the path caminho_figura builds under the entry's
        // program folder; a null image means missing or unreadable, and the size must equal the
        // entry's declared width and height.
        for (const FiguraPlanta& f : figuras_plantas()) {
            programas.insert(f.programa);
            const QImage img(QString::fromStdString(caminho_figura(raiz / f.programa, f).string()), "BMP");
            QVERIFY2(!img.isNull(), f.arquivo);
            QCOMPARE(img.size(), QSize(f.largura, f.altura));
        }
        // The programs named by the list must be exactly these three, so a plant added to or
        // dropped from the list fails here.
        QCOMPARE(programas, (std::set<std::string>{"crate_sorter", "crate_filler", "tank_level"}));
        // With every file freshly generated, tank_level has nothing to refuse.
        QVERIFY(!figura_recusada(raiz / "tank_level", "tank_level"));
        // Frames of one animation differ.
        QVERIFY(QImage(pasta.path() + "/crate_sorter/separador_caixas/esteirah1.bmp") !=
                QImage(pasta.path() + "/crate_sorter/separador_caixas/esteirah2.bmp"));

        // Deleting one picture must make figura_recusada name it; the lambda turns the optional
        // result into the name plus " danificada" or " ausente", or an empty string when nothing
        // is refused.
        std::filesystem::remove(raiz / "tank_level/figuras_bomba/Bomba2.bmp");
        const auto recusada = [](const std::filesystem::path& onde, const char* programa) {
            const auto r = figura_recusada(onde, programa);
            return r ? r->nome + (r->danificada ? " danificada" : " ausente") : std::string();
        };
        QCOMPARE(recusada(raiz / "tank_level", "tank_level"),
                 std::string("figuras_bomba/Bomba2.bmp ausente"));
        // Looked for beside the program, never in the working directory.
        QCOMPARE(recusada(raiz / "crate_sorter", "tank_level"),
                 std::string("figuras_bomba/valvula_fechada.bmp ausente"));
        // io_panel has no entry among the listed programs, so even at the folder root nothing is
        // refused.
        QCOMPARE(recusada(raiz, "io_panel"), std::string());
    }

    // A picture is damaged when its file holds less than its headers describe, or is no picture.
    void aPictureShorterThanItsHeadersSayIsDamaged_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("inteira");
        QImage figura(48, 31, QImage::Format_RGB32); // rows of 48 * 3 bytes, no padding but the last
        figura.fill(Qt::darkCyan);
        QByteArray bmp;
        QBuffer buffer(&bmp);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && figura.save(&buffer, "BMP"));
        QTest::newRow("inteira") << bmp << true;
        // Each truncated row drops bytes the headers account for, so all of these must count as
        // damaged.
        QTest::newRow("um byte a menos") << bmp.left(bmp.size() - 1) << false;
        QTest::newRow("metade") << bmp.left(bmp.size() / 2) << false;
        QTest::newRow("só os cabeçalhos") << bmp.left(54) << false;
        QTest::newRow("vazia") << QByteArray() << false;
        QTest::newRow("texto") << QByteArray("BM não é figura, é texto.\r\n").repeated(200) << false;
        // The file header claims more than the file holds, though the rows would fit.
        QByteArray maior = bmp;
        // Bytes 2 to 5 of a BMP file header hold the file size, least significant byte first, as
        // the shifts write it; claiming 100 bytes more than the file has leaves the pixel rows
        // intact, so only a check against that field rejects it.
        const quint32 declarado = static_cast<quint32>(bmp.size() + 100);
        for (int i = 0; i < 4; ++i)
            maior[2 + i] = static_cast<char>(declarado >> (8 * i));
        QTest::newRow("cabeçalho diz mais") << maior << false;
        // The indexed copy carries a colour table after the headers; the whole file passes, while
        // cutting its last four bytes must fail.
        QImage indexada = figura.convertToFormat(QImage::Format_Indexed8);
        QByteArray bmp8;
        QBuffer buffer8(&bmp8);
        QVERIFY(buffer8.open(QIODevice::WriteOnly) && indexada.save(&buffer8, "BMP"));
        QTest::newRow("paleta") << bmp8 << true;
        QTest::newRow("paleta truncada") << bmp8.left(bmp8.size() - 4) << false;
    }
    void aPictureShorterThanItsHeadersSayIsDamaged() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, inteira);
        const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        // Only the first 54 bytes, or fewer for shorter input, are passed as headers, together
        // with the real length, so bmp_inteiro judges from headers and size alone; the empty row
        // passes an empty span and length 0.
        const std::size_t cabecalhos = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), 54);
        QCOMPARE(bmp_inteiro(std::span(b, cabecalhos), static_cast<std::uintmax_t>(bytes.size())), inteira);

        // The same file beside a program.
        QTemporaryDir pasta;
        const std::filesystem::path raiz = pasta.path().toStdString();
        QCOMPARE(QProcess::execute(QStringLiteral(GERA_FIGURAS), {pasta.path()}), 0);
        // A full generated set with only enchendo2.bmp overwritten isolates that one file: it must
        // be refused exactly when the row is not whole, and then be named and marked damaged
        // rather than missing.
        QFile f(pasta.path() + "/tank_level/figuras_bomba/enchendo2.bmp");
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        const auto r = figura_recusada(raiz / "tank_level", "tank_level");
        QCOMPARE(r.has_value(), !inteira);
        if (r) {
            QCOMPARE(r->nome, std::string("figuras_bomba/enchendo2.bmp"));
            QVERIFY(r->danificada);
        }
    }
};

QTEST_MAIN(TesteFiguras)
#include "test_figuras.moc"
