#pragma once
// Qt's own dialogs (Yes / No, the file dialogs) in the user's language, as the rest of the program
// speaks Portuguese: Portuguese wherever Qt has no translation for that language.

#include <QLibraryInfo>
#include <QLocale>
#include <QString>

class QCoreApplication;
class QTranslator;

namespace korvel::shell {

// Installs Qt's translation for `local` from `pasta`, else the Portuguese one. Returns the translator
// installed (owned by `app`), or nullptr when neither could be read.
QTranslator* instala_traducoes_qt(QCoreApplication& app, const QLocale& local = QLocale::system(),
                                  const QString& pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath));

} // namespace korvel::shell
