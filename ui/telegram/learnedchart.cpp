// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram/learnedchart.h"

#include "progresscardstore.h"
#include "trainingcommon/trainingchart.h"
#include "trainingcommon/trainingstyle.h"

#include <QChart>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace vantrel::ui {

namespace {

qreal dayStart(const QDate &day)
{
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

} // namespace

QList<QPointF> learnedCardsPoints(const QList<std::pair<QDate, int>> &learned, const QDate &today)
{
    QList<QPointF> points;
    for (qsizetype i = 0; i < learned.size(); ++i) {
        const qreal at = dayStart(learned.at(i).first);
        if (i > 0)
            points << QPointF(at, learned.at(i - 1).second);
        points << QPointF(at, learned.at(i).second);
    }
    if (!learned.isEmpty() && learned.last().first < today)
        points << QPointF(dayStart(today), learned.last().second);
    return points;
}

QChart *learnedCardsChart(training::ProgressDatabase &db)
{
    telegram::ProgressCardStore store(db);
    const QList<std::pair<QDate, int>> learned = telegram::learnedOverTime(store.reviews());
    const QDate today = QDate::currentDate();

    QChart *chart = newTrainingChart(QStringLiteral("已掌握的电码卡片（张）"));
    auto *series = new QLineSeries;
    QPen pen(trainingColor(TrainingColor::Ink));
    pen.setWidthF(2);
    series->setPen(pen);
    series->replace(learnedCardsPoints(learned, today));
    chart->addSeries(series);

    // At least the last thirty days, so a first card does not fill the chart.
    const QDate first =
        learned.isEmpty() ? today.addDays(-29) : std::min(learned.first().first, today.addDays(-29));
    auto *days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("M/d"));
    days->setTitleText(QStringLiteral("日期"));
    days->setTitleFont(chineseFont(9));
    days->setLabelsFont(chineseFont(8));
    days->setRange(first.startOfDay(), today.addDays(1).startOfDay());
    const int top = learned.isEmpty() ? 0 : learned.last().second;
    QValueAxis *count = newTrainingValueAxis(QStringLiteral("张"), 0, std::max(10, top + top / 10 + 1));
    count->applyNiceNumbers();
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(days);
    series->attachAxis(count);
    return chart;
}

} // namespace vantrel::ui
