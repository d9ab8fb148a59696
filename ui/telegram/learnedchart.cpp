#include "learnedchart.h"

#include "telegramstyle.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace vantrel::ui {

namespace {

QDateTime dayStart(const QDate &day)
{
    return day.startOfDay();
}

} // namespace

QChartView *createLearnedCardsChart(const QList<std::pair<QDate, int>> &learned, QWidget *parent)
{
    auto *chart = new QChart;
    chart->setTitle(QStringLiteral("已掌握的电码卡片"));
    chart->setTitleFont(telegramstyle::labelFont(11, true));
    chart->legend()->hide();
    chart->setBackgroundRoundness(0);

    auto *series = new QLineSeries;
    QPen pen(telegramstyle::kNavy);
    pen.setWidthF(2);
    series->setPen(pen);
    chart->addSeries(series);

    auto *days = new QDateTimeAxis;
    days->setFormat(QStringLiteral("M月d日"));
    days->setTitleText(QStringLiteral("日期"));
    days->setLabelsFont(telegramstyle::labelFont(9));
    auto *count = new QValueAxis;
    count->setTitleText(QStringLiteral("卡片（张）"));
    count->setLabelFormat(QStringLiteral("%d"));
    count->setLabelsFont(telegramstyle::labelFont(9));
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(days);
    series->attachAxis(count);

    auto *view = new QChartView(chart, parent);
    view->setObjectName(QStringLiteral("learnedCardsChart"));
    view->setRenderHint(QPainter::Antialiasing);
    setLearnedCardsData(view, learned);
    return view;
}

void setLearnedCardsData(QChartView *view, const QList<std::pair<QDate, int>> &learned)
{
    QChart *chart = view->chart();
    auto *series = static_cast<QLineSeries *>(chart->series().constFirst());
    QList<QPointF> points;
    // The count holds until the next day that adds to it: a step, drawn
    // with a point at the end of the previous level.
    for (qsizetype i = 0; i < learned.size(); ++i) {
        const qreal at = qreal(dayStart(learned.at(i).first).toMSecsSinceEpoch());
        if (i > 0)
            points << QPointF(at, learned.at(i - 1).second);
        points << QPointF(at, learned.at(i).second);
    }
    const QDate today = QDate::currentDate();
    // The count still holds today, so the line runs on to the present day.
    if (!learned.isEmpty() && learned.last().first < today)
        points << QPointF(qreal(dayStart(today).toMSecsSinceEpoch()), learned.last().second);
    series->replace(points);

    const QDate first = learned.isEmpty() ? today.addDays(-29) : std::min(learned.first().first, today.addDays(-6));
    const QDate last = std::max(today, learned.isEmpty() ? today : learned.last().first);
    auto *days = static_cast<QDateTimeAxis *>(chart->axes(Qt::Horizontal).constFirst());
    days->setRange(dayStart(first), dayStart(last.addDays(1)));
    auto *count = static_cast<QValueAxis *>(chart->axes(Qt::Vertical).constFirst());
    const int top = learned.isEmpty() ? 10 : learned.last().second;
    count->setRange(0, std::max(10, top + top / 10 + 1));
    count->applyNiceNumbers();
}

} // namespace vantrel::ui
