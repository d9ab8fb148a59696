// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace vantrel::ui {

// Layouts are given in twips: 1,440 per inch, 15 per logical pixel at 96 dpi.
constexpr int twips(int t)
{
    return (t >= 0 ? t + 7 : t - 7) / 15;
}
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

// `font` with a Latin face in front of its own families, for text the user
// reads letter by letter: the Chinese faces draw l, 1 and I (and 0 and O)
// alike at small sizes, a wrong letter to a Morse learner. Chinese
// characters, which the Latin face lacks, still come from `font`'s face.
QFont withReadableLatin(const QFont &font);

// An SVG picture (a resource path) drawn at `logicalSize` for a screen of the
// given pixel ratio, filling the size exactly. A null pixmap when the picture
// is missing or unreadable.
QPixmap renderPicture(const QString &svgPath, const QSize &logicalSize, qreal devicePixelRatio);

} // namespace vantrel::ui
