// SPDX-License-Identifier: GPL-3.0-or-later
#include "trainingcommon/trainingchart.h"

#include "trainingcommon/trainingstyle.h"

#include <QChart>
#include <QValueAxis>

namespace vantrel::ui {

// The axis is made without a parent: it belongs to the caller until it is added to a chart, which
// then owns it. `format` is a printf-style pattern for the tick labels.
QValueAxis *newTrainingValueAxis(const QString &title, double min, double max, const QString &format)
{
    auto *axis = new QValueAxis;
    axis->setTitleText(title);
    axis->setRange(min, max);
    axis->setLabelFormat(format);
    axis->setTitleFont(chineseFont(9));
    axis->setLabelsFont(chineseFont(8));
    return axis;
}

// Made without a parent too; a chart view takes ownership when the chart is set on it.
QChart *newTrainingChart(const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setTitleFont(chineseFont(10, true));
    chart->legend()->hide();
    chart->setBackgroundRoundness(4);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

} // namespace vantrel::ui
