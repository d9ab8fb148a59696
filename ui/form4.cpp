#include "form4.h"

#include "jcbutton.h"
#include "twips.h"

#include <QLabel>

namespace vantrel::ui {

Form4::Form4(QWidget *parent) : FramelessWindow(6720, 5055, true, parent)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("作者"));
    setFont(layoutFont(QStringLiteral("宋体"), 9));

    // Shown at its own size: the picture is drawn to the box's size.
    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image1"));
    image->setGeometry(twipsRect(120, 120, 6150, 4860));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    image->setPixmap(renderPicture(QStringLiteral(":/pictures/shell/about.svg"), image->size(),
                                   devicePixelRatioF()));
    addDragSurface(image);

    // Laid out at 4320,4800 with a width of 2895 twips the label would run
    // past the window's right edge and lose its end; it keeps its place and
    // ends at the edge instead, which leaves room for the whole caption.
    auto *label = new QLabel(QStringLiteral("Vantrelv4.0测试版"), this);
    label->setObjectName(QStringLiteral("Label3"));
    const QRect laidOut = twipsRect(4320, 4800, 2895, 255);
    label->setGeometry(laidOut.intersected(rect()));

    addCloseButton(QStringLiteral("jcbutton3"), 6240, 0, 375, 375);
    setReadingOrder({});
}

} // namespace vantrel::ui
