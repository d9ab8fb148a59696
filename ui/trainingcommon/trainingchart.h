// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QChart;
class QValueAxis;

namespace vantrel::ui {

// Charts shared by the pages of the training window: the progress page's own
// charts and those the sending and telegram pages add to it.

// A chart in the window's look: no legend, no 3-D, Chinese title.
QChart *newTrainingChart(const QString &title);

// A value axis in the same look: Chinese title and labels.
QValueAxis *newTrainingValueAxis(const QString &title, double min, double max,
                                 const QString &format = QStringLiteral("%d"));

} // namespace vantrel::ui
