// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

class QLayout;
class QSettings;
class QWidget;

namespace vantrel::training {
struct TrainingSettings;
}

// What makes the training window usable without seeing it, or with larger
// type: names a screen reader speaks, results it is told about as they
// change, short sounds for right and wrong, and a text size.
namespace vantrel::ui {

class TrainingSound;

// The name a screen reader gives a control, and what it adds on request.
void nameControl(QWidget *control, const QString &name, const QString &description = QString());

// The controls under `root` (itself left out) that a screen reader has no
// name for, each as "Class(objectName)". A control is what a user can act
// on: what Tab reaches, and every kind of control whatever its focus policy
// (a button Tab skips is still clicked by a screen reader); parts of a
// control that speak for it (a spin box's line edit, a scroll bar, a
// viewport) are left out.
QStringList unnamedControls(QWidget *root);
// The way those lists name a widget.
QString describeWidget(QWidget *w);

// Tells a screen reader that `text` is the news on `where` (a result, a
// score, the text just decoded): it becomes the widget's accessible
// description and the change is sent as an alert, which readers speak
// whatever has the focus.
void announce(QWidget *where, const QString &text);

// Tab through the controls of `layout` as it is read: a grid row by row,
// left to right, a box in its order, nested layouts where they sit. For a
// layout filled in another order than it is shown.
void tabInLayoutOrder(QLayout *layout);

// Settings of the window (in the context's store).
QString cueSoundsKey(); // bool, off by default
QString textScaleKey(); // percent: 100, 125, 150 or 200

// The text size in percent as stored, one of the offered sizes.
int textScalePercent(QSettings &store);
// Scales every font set on `root` and its children by `factor` (and the
// fonts of those with a style sheet of their own, which inherit none): the
// window's controls carry their own sizes, so inheriting a larger font is
// not enough.
void scaleFonts(QWidget *root, double factor);
// For controls made after the window was scaled (rows rebuilt as the data
// changes): scales the fonts set on `added` and its children by `factor`;
// what they inherit has been scaled already.
void scaleNewFonts(QWidget *added, double factor);

// A short cue through the page's sound, when the learner asked for them: a
// high blip for right, a low longer one for wrong. Returns whether it
// sounded.
bool playCue(TrainingSound &sound, QSettings &store, const training::TrainingSettings &settings, bool right);

} // namespace vantrel::ui
