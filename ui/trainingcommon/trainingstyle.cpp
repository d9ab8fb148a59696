// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommon/trainingstyle.h"

#include "kit/twips.h"
#include "timing.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

QColor trainingColor(TrainingColor c)
{
    switch (c) {
    case TrainingColor::Sky: return QColor(0x7f, 0xb6, 0xe3);
    case TrainingColor::SkyPale: return QColor(0xcf, 0xe4, 0xf2);
    case TrainingColor::Meadow: return QColor(0x9c, 0xc7, 0x7c);
    case TrainingColor::MeadowDark: return QColor(0x5f, 0x8a, 0x4b);
    case TrainingColor::Ink: return QColor(0x1d, 0x3a, 0x5a);
    case TrainingColor::Muted: return QColor(0x80, 0x80, 0x80);
    case TrainingColor::Wrong: return QColor(0xc0, 0x1c, 0x1c);
    case TrainingColor::Extra: return QColor(0xe0, 0x7a, 0x10);
    }
    // Reached only by a value outside the enum, which gives an invalid colour.
    return {};
}

// Qt goes through the families in order; the style hint guides the choice when none of them is
// installed.
QFont chineseFont(qreal pointSize, bool bold)
{
    QFont f;
    // Noto Sans CJK comes with the program's package; the others are what a
    // machine without it most likely has.
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Source Han Sans SC"),
                   QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Microsoft YaHei")});
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pointSize);
    f.setBold(bold);
    return f;
}

// Sized in pixels, not points, so the size doesn't follow the screen's dpi. Chinese characters
// fall through to the CJK families, since the first face has none.
QFont copyFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("WenQuanYi Micro Hei")});
    f.setStyleHint(QFont::Monospace);
    f.setPixelSize(pixelSize);
    return f;
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(chineseFont(10.5));
    return label;
}

// Constructing the grid on `zone` installs it as the zone's layout, so the zone must not have one
// yet.
QGridLayout *zoneGrid(QWidget *zone)
{
    auto *grid = new QGridLayout(zone);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);
    return grid;
}

// The first rule applies to the widget whose object name is "navigation". The checked rule has to
// stay after the hover rule: both are equally specific and the later one wins, so the current
// page's button keeps its colour under the mouse.
QString navigationStyleSheet()
{
    return QStringLiteral("#navigation { background: %1; border-right: 1px solid %2; }"
                          "QToolButton { border: none; border-radius: 6px; padding: 4px; color: %3; }"
                          "QToolButton:hover { background: %4; }"
                          "QToolButton:checked { background: %5; color: white; }")
        .arg(QColor(0xdf, 0xe7, 0xee).name(), QColor(0xa9, 0xbf, 0xd3).name(),
             trainingColor(TrainingColor::Ink).name(), trainingColor(TrainingColor::SkyPale).name(),
             trainingColor(TrainingColor::Sky).name());
}

// Four significant digits without trailing zeros: 20 reads "20" and 12.5 reads "12.5".
QString speedText(double wpm)
{
    return QCoreApplication::translate("vantrel::ui::TrainingStyle", "%1 WPM（%2 字/分）")
        .arg(QString::number(wpm, 'g', 4), QString::number(morse::charactersPerMinute(wpm), 'g', 4));
}

// Part seconds are dropped and negative times read 00:00: 125,999 ms gives 02:05. Minutes run on
// past the hour, so 3,725,000 ms gives 62:05.
QString clockText(qint64 ms)
{
    const qint64 seconds = qMax<qint64>(0, ms) / 1000;
    return QStringLiteral("%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// 0.899 gives 89%. A negative share reads 0%, but there is no upper limit: 1.2 gives 120%.
QString percentText(double fraction)
{
    // The small allowance keeps 0.29 * 100 = 28.999… at 29.
    return QStringLiteral("%1%").arg(qint64(std::floor(std::max(0.0, fraction) * 100 + 1e-9)));
}

} // namespace vantrel::ui
