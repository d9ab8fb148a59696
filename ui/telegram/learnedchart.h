// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QPointF>

#include <utility>

class QChart;

namespace vantrel::training {
class ProgressDatabase;
}

namespace vantrel::ui {

// "How many codes do I know?": the telegraph code cards learned up to each
// day, a rising step line on the progress page.
QChart *learnedCardsChart(training::ProgressDatabase &db);

// "Do I copy and translate telegrams better?": the 抄码 and 译电 accuracy of
// each scored drill, with the 90 % mark.
QChart *telegramDrillChart(training::ProgressDatabase &db);

// The step line's points for telegram::learnedOverTime() figures: x in
// milliseconds since the epoch at the start of each local day, the count
// held until the next day that adds to it and on to `today`.
QList<QPointF> learnedCardsPoints(const QList<std::pair<QDate, int>> &learned, const QDate &today);

} // namespace vantrel::ui
