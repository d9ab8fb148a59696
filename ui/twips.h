#pragma once

#include <QFont>
#include <QRect>
#include <QString>

namespace vantrel::ui {

// Layouts are given in twips: 1,440 per inch, 15 per logical pixel at 96 dpi.
constexpr int twips(int t) { return (t >= 0 ? t + 7 : t - 7) / 15; }
inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

// Registers substitutes for the faces the layouts name ("楷体", "宋体",
// "汉仪雪君体简", "Tahoma") with the faces that are installed. Call once
// after the QApplication exists.
void installFontSubstitutes();

// A font of the named face and point size; substitutes apply.
QFont layoutFont(const QString &family, qreal pointSize, bool bold = false);

} // namespace vantrel::ui
