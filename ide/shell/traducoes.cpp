/*
 * Installs the first qtbase translation that loads: the given locale's, else Brazilian Portuguese,
 * both from the same folder.
 */
#include "ide/shell/traducoes.h"

#include <QCoreApplication>
#include <QTranslator>

namespace korvel::shell {

QTranslator* instala_traducoes_qt(QCoreApplication& app, const QLocale& local, const QString& pasta) {
    // Parented to the application; it is deleted below when neither load succeeds.
    auto* tradutor = new QTranslator(&app);
    // The "C" locale names no language: the program's own one then.
    const bool tem_idioma = local.language() != QLocale::C;
    // With the "C" locale the first load is skipped. A locale whose file is missing in `pasta`
    // falls through to pt_BR.
    if ((tem_idioma && tradutor->load(local, QStringLiteral("qtbase"), QStringLiteral("_"), pasta)) ||
        tradutor->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"),
                       QStringLiteral("_"), pasta)) {
        QCoreApplication::installTranslator(tradutor);
        return tradutor;
    }
    delete tradutor;
    return nullptr;
}

} // namespace korvel::shell
