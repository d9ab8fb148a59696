// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/form4.h"

#include "kit/controls.h"
#include "kit/jcbutton.h"
#include "kit/twips.h"

namespace vantrel::ui {

Form4::Form4(QWidget *parent) : FramelessWindow(6720, 5055, true, parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("作者"));
    setFont(layoutFont(QStringLiteral("宋体"), 9));

    // Shown at its own size: the picture is drawn to the box's size.
    addPicture(QStringLiteral("Image1"), twipsRect(120, 120, 6150, 4860),
               QStringLiteral(":/pictures/shell/about.svg"), false);

    // Laid out at 4320,4800 with a width of 2895 twips the label would run
    // past the window's right edge and lose its end; it keeps its place and
    // ends at the edge instead, which leaves room for the whole caption.
    createLabel(this, QStringLiteral("Label3"), QStringLiteral("Vantrelv4.0测试版"),
                twipsRect(4320, 4800, 2895, 255).intersected(rect()));

    addCloseButton(QStringLiteral("jcbutton3"), 6240, 0, 375, 375);
    setReadingOrder({});
}

} // namespace vantrel::ui
