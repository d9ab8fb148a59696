/*
 * Turns a family name, point size and bold flag into a QFont.
 */
#include "twips.h"
namespace vantrel::ui {
void installFontSubstitutes() {}
QFont layoutFont(const QString &family, qreal pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}
} // namespace vantrel::ui
