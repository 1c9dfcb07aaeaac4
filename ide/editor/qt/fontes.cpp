/*
 * Builds the fixed-layout fonts as fresh QFont values, each with a preferred family, a fallback,
 * and a size in pixels rather than points.
 */
#include "ide/editor/qt/fontes.h"

#include <QStringList>

namespace korvel::editor::qt {

QFont fonte_janela(int pixels, bool negrito) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")});
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

QFont fonte_rotulo_linha() {
    QFont f;
    f.setFamilies({QStringLiteral("Courier New"), QStringLiteral("DejaVu Sans Mono")});
    // The TypeWriter hint lets matching pick a monospace face if neither family exists.
    f.setStyleHint(QFont::TypeWriter);
    f.setPixelSize(13);
    f.setBold(true);
    return f;
}

QFont fonte_celula(int pixels, bool negrito) {
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans Condensed"), QStringLiteral("DejaVu Sans")});
    f.setStretch(QFont::Condensed);
    f.setPixelSize(pixels);
    f.setBold(negrito);
    return f;
}

} // namespace korvel::editor::qt
