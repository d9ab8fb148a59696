// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram/telegramstyle.h"

#include "codecards.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QStringList>

#include <cmath>

namespace vantrel::ui::telegramstyle {

// Builds the fonts, framed panels, deck chooser and score markup for the telegram pages. These
// functions keep no state between calls: a font or string is returned by value, and a widget
// belongs to the parent passed in.
QFont characterFont(int pixelSize)
{
    QFont f;
    f.setFamilies({QStringLiteral("楷体"), QStringLiteral("AR PL UKai CN")});
    f.setPixelSize(pixelSize);
    return f;
}

QFrame *zone(QWidget *parent)
{
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

QComboBox *deckChoice(QWidget *parent, const QString &objectName)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    for (int deck : telegram::kCardDecks)
        box->addItem(QCoreApplication::translate("vantrel::ui::TelegramStyle", "前 %1 个常用字").arg(deck),
                     deck);
    return box;
}

QString percentHtml(double fraction)
{
    // Both limits are inclusive: 0.9 already counts as good and 0.6 still gets plain ink, while
    // 0.59 falls through to the wrong colour.
    const QColor colour = fraction >= 0.9 ? good() : fraction >= 0.6 ? ink() : wrong();
    return QStringLiteral("<span style=\"font-size:30px; font-weight:bold; color:%1\">%2</span>")
        .arg(colour.name(), percentText(fraction));
}

} // namespace vantrel::ui::telegramstyle
