/*
 * Checks that instala_traducoes_qt gives Qt's own dialog buttons the user's language, falling back
 * to Brazilian Portuguese for the C locale or a language Qt has no translation for. Each data row
 * installs a translator, reads the translated "&Yes", then removes and deletes it. A folder with
 * no translation files gives no translator and leaves Qt's English text unchanged.
 */
#include "ide/shell/traducoes.h"

#include <QFileInfo>
#include <QTranslator>
#include <QtTest>

using korvel::shell::instala_traducoes_qt;

// Qt's dialogs take the texts of their buttons from this context.
static QString sim() {
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

class TesteTraducoes : public QObject {
    Q_OBJECT
private slots:
    void qtDialogsSpeakTheUsersLanguageOrPortuguese_data() {
        QTest::addColumn<QLocale>("local");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("sem idioma") << QLocale::c() << "&Sim";
        QTest::newRow("português") << QLocale(QLocale::Portuguese, QLocale::Brazil) << "&Sim";
        QTest::newRow("alemão") << QLocale(QLocale::German, QLocale::Germany) << "&Ja";
        QTest::newRow("sem tradução do Qt") << QLocale(QLocale::Swahili, QLocale::Kenya) << "&Sim";
    }
    void qtDialogsSpeakTheUsersLanguageOrPortuguese() {
        QFETCH(QLocale, local);
        QFETCH(QString, esperado);
        // Only the Brazilian Portuguese file is probed, and its absence skips every row.
        const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        if (!QFileInfo::exists(pasta + QStringLiteral("/qtbase_pt_BR.qm")))
            QSKIP("Qt's translations (qt6-translations-l10n) not installed");
        QTranslator* t = instala_traducoes_qt(*QCoreApplication::instance(), local);
        QVERIFY(t);
        QCOMPARE(sim(), esperado);
        // Removing the translator lets the next row and the empty-folder test start from Qt's
        // untranslated text.
        QCoreApplication::removeTranslator(t);
        delete t;
    }

    void aFolderWithoutTranslationsLeavesQtAsItIs() {
        QTemporaryDir vazia;
        QVERIFY(!instala_traducoes_qt(*QCoreApplication::instance(), QLocale::c(), vazia.path()));
        QCOMPARE(sim(), QStringLiteral("&Yes"));
    }
};

QTEST_MAIN(TesteTraducoes)
#include "test_traducoes.moc"
