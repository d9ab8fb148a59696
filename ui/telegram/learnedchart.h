#pragma once

#include <QDate>
#include <QList>

#include <utility>

class QChartView;
class QWidget;

namespace vantrel::ui {

// "How many codes do I know?": the cards learned up to each day (from
// telegram::learnedOverTime), as a rising line with days along the bottom.
QChartView *createLearnedCardsChart(const QList<std::pair<QDate, int>> &learned, QWidget *parent = nullptr);
// Replaces the chart's data.
void setLearnedCardsData(QChartView *view, const QList<std::pair<QDate, int>> &learned);

} // namespace vantrel::ui
