#include "telegramstyle.h"

#include <QFrame>
#include <QLabel>
#include <QStringList>

#include <cmath>

namespace vantrel::ui::telegramstyle {

QFont codeFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    return f;
}

QFont characterFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("楷体"), QStringLiteral("AR PL UKai CN")});
    f.setPixelSize(pixelSize);
    return f;
}

QFont labelFont(qreal pointSize, bool bold)
{
    QFont f;
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("AR PL UMing CN")});
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFrame *zone(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(labelFont());
    return label;
}

QString percentHtml(double fraction)
{
    const QColor colour = fraction >= 0.9 ? kMeadow : fraction >= 0.6 ? kNavy : kWrong;
    return QStringLiteral("<span style=\"font-size:30px; font-weight:bold; color:%1\">%2 %</span>")
            .arg(colour.name())
            .arg(int(std::floor(fraction * 100 + 1e-9)));
}

} // namespace vantrel::ui::telegramstyle
