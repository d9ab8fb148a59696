// SPDX-License-Identifier: GPL-3.0-or-later
#include "kit/twips.h"

#include <QPainter>
#include <QStringList>
#include <QSvgRenderer>

namespace vantrel::ui {

void installFontSubstitutes()
{
    // Qt tries the named face first and falls back to these in order, so a
    // machine that has the real face keeps it; the Kai faces stand in for the
    // brush face because they are the closest hand-written style installed.
    QFont::insertSubstitutions(QStringLiteral("楷体"),
                               {QStringLiteral("AR PL UKai CN"), QStringLiteral("KaiTi"),
                                QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai HK")});
    QFont::insertSubstitutions(QStringLiteral("宋体"),
                               {QStringLiteral("AR PL UMing CN"), QStringLiteral("SimSun"),
                                QStringLiteral("AR PL UMing TW"), QStringLiteral("Noto Serif CJK SC")});
    QFont::insertSubstitutions(QStringLiteral("汉仪雪君体简"),
                               {QStringLiteral("AR PL UKai CN"), QStringLiteral("KaiTi"),
                                QStringLiteral("AR PL UKai TW"), QStringLiteral("AR PL UKai HK")});
    QFont::insertSubstitutions(
        QStringLiteral("Tahoma"),
        {QStringLiteral("DejaVu Sans"), QStringLiteral("Verdana"), QStringLiteral("Liberation Sans")});
}

QFont layoutFont(const QString &family, qreal pointSize, bool bold)
{
    QFont f(family);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

QFont withReadableLatin(const QFont &font)
{
    static const QString latin = QStringLiteral("DejaVu Sans Mono");
    QFont f = font;
    QStringList families = font.families();
    if (families.value(0) != latin)
        families.prepend(latin);
    f.setFamilies(families);
    return f;
}

QPixmap renderPicture(const QString &svgPath, const QSize &logicalSize, qreal devicePixelRatio)
{
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid() || logicalSize.isEmpty())
        return QPixmap();
    const qreal dpr = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    QPixmap pixmap(logicalSize * dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(pixmap.size())));
    }
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace vantrel::ui
