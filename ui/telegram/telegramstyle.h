// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "trainingcommon/trainingstyle.h"

#include <QColor>
#include <QFont>
#include <QString>

class QComboBox;
class QFrame;
class QWidget;

// What the telegram pages add to the training window's look: large Kai
// characters, framed zones, big percentages.
namespace vantrel::ui::telegramstyle {

inline QColor ink()
{
    return trainingColor(TrainingColor::Ink);
}
inline QColor good()
{
    return trainingColor(TrainingColor::MeadowDark);
}
inline QColor wrong()
{
    return trainingColor(TrainingColor::Wrong);
}
inline QColor missed()
{
    return trainingColor(TrainingColor::Muted);
}
inline QColor extra()
{
    return trainingColor(TrainingColor::Extra);
}

// Codes and what the learner types.
inline QFont codeFont(int pixelSize)
{
    return copyFont(pixelSize);
}
// Chinese characters shown large: a Kai face.
QFont characterFont(int pixelSize);
// Labels and captions.
inline QFont labelFont(qreal pointSize = 10.5, bool bold = false)
{
    return chineseFont(pointSize, bold);
}

// One of a page's zones (settings, work, results): a framed panel.
QFrame *zone(QWidget *parent);
// The choice among the card decks, "前 N 个常用字", with N as each item's data.
QComboBox *deckChoice(QWidget *parent, const QString &objectName);
// "95 %" in a large face, coloured by how good it is.
QString percentHtml(double fraction);

} // namespace vantrel::ui::telegramstyle
