// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QGridLayout;
class QLabel;
class QWidget;

// The look of the training window, taken from the main menu's banner: its
// sky blue and meadow green, its dark ink, grey windows; a sans-serif CJK
// face, easier to read on screen than the tool windows' Song and Kai.
namespace vantrel::ui {

enum class TrainingColor {
    Sky, // the current page, chart lines
    SkyPale, // hover, light fills
    Meadow, // bars, the passing mark
    MeadowDark,
    Ink, // text and outlines
    Muted, // placeholders, secondary text
    Wrong, // a sign copied wrong
    Extra, // a sign copied that was never sent
};

QColor trainingColor(TrainingColor c);

// Chinese text in the window's sans-serif face.
QFont chineseFont(qreal pointSize, bool bold = false);
// What the learner reads and types: a Latin face that tells l/1/I and 0/O
// apart, with Chinese after it.
QFont copyFont(int pixelSize);

// The caption in front of a setting on a laid-out page, in chineseFont(10.5).
QLabel *caption(const QString &text, QWidget *parent);
// The grid of captions and settings that fills a zone of a page: flush with
// the zone's edges, with the same spacing on every page.
QGridLayout *zoneGrid(QWidget *zone);

QString navigationStyleSheet();

// "20 WPM（100 字/分）"
QString speedText(double wpm);
// mm:ss
QString clockText(qint64 ms);
// A share as a whole percentage, "93%", rounded down so that a score just
// short of a pass mark never reads as the mark itself.
QString percentText(double fraction);

} // namespace vantrel::ui
