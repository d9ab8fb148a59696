// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegram/learnedchart.h"

#include "drillprogress.h"
#include "progresscardstore.h"
#include "trainingcommon/trainingchart.h"
#include "trainingcommon/trainingstyle.h"

#include <QChart>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {

// Builds two charts from the progress database: a step line of learned cards over the days, and a
// line chart of accuracy drill by drill. Each chart function reads its figures once, fills its
// series, sets up the axes and returns the chart to the caller. The card chart places its points
// at local midnight in milliseconds, the scale a QDateTimeAxis uses, while the drill chart simply
// numbers the drills from 1. In both, series and axes must be added to the chart before they are
// attached to each other, since Qt Charts refuses to attach them otherwise.
qreal dayStart(const QDate &day)
{
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

} // namespace

QList<QPointF> learnedCardsPoints(const QList<std::pair<QDate, int>> &learned, const QDate &today)
{
    QList<QPointF> points;
    // Each day after the first gives two points at the same x, the old count and then the new one,
    // so the line rises straight up instead of sloping between days. With 3 cards on May 1, 5 on
    // May 4 and today May 6, the points are (1, 3), (4, 3), (4, 5) and, from the step below, (6,
    // 5).
    for (qsizetype i = 0; i < learned.size(); ++i) {
        const qreal at = dayStart(learned.at(i).first);
        if (i > 0)
            points << QPointF(at, learned.at(i - 1).second);
        points << QPointF(at, learned.at(i).second);
    }
    // No closing point is added when the last day is today already, and an empty list gives no
    // points at all.
    if (!learned.isEmpty() && learned.last().first < today)
        points << QPointF(dayStart(today), learned.last().second);
    return points;
}

QChart *learnedCardsChart(training::ProgressDatabase &db)
{
    telegram::ProgressCardStore store(db);
    const QList<std::pair<QDate, int>> learned = telegram::learnedOverTime(store.reviews());
    const QDate today = QDate::currentDate();

    QChart *chart =
        newTrainingChart(QCoreApplication::translate("vantrel::ui::LearnedChart", "已掌握的电码卡片（张）"));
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
    days->setTitleText(QCoreApplication::translate("vantrel::ui::LearnedChart", "日期"));
    days->setTitleFont(chineseFont(9));
    days->setLabelsFont(chineseFont(8));
    // The axis runs to the start of tomorrow, which keeps today's point off the right edge.
    days->setRange(first.startOfDay(), today.addDays(1).startOfDay());
    // The last count serves as the highest one, which holds as long as the list is in day order
    // and its counts only rise.
    const int top = learned.isEmpty() ? 0 : learned.last().second;
    // The top leaves about a tenth of headroom but is at least 10: 50 cards give 50 + 5 + 1 = 56,
    // and no cards give 10.
    QValueAxis *count = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::LearnedChart", "张"),
                                             0, std::max(10, top + top / 10 + 1));
    // This rounds the range set just above, so it has to come after it.
    count->applyNiceNumbers();
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(count, Qt::AlignLeft);
    series->attachAxis(days);
    series->attachAxis(count);
    return chart;
}

QChart *telegramDrillChart(training::ProgressDatabase &db)
{
    const QList<telegram::DrillHistoryEntry> drills = telegram::telegramDrillHistory(db);
    QChart *chart = newTrainingChart(
        QCoreApplication::translate("vantrel::ui::LearnedChart", "电码报准确率（每次练习）"));
    const auto line = [&](const QString &name, const QColor &color) {
        auto *s = new QLineSeries;
        s->setName(name);
        s->setPen(QPen(color, 2));
        // From 60 drills on only the line is drawn, without a marker for each drill.
        s->setPointsVisible(drills.size() < 60);
        return s;
    };
    QLineSeries *copy = line(QCoreApplication::translate("vantrel::ui::LearnedChart", "抄码"),
                             trainingColor(TrainingColor::Sky).darker(130));
    QLineSeries *translation = line(QCoreApplication::translate("vantrel::ui::LearnedChart", "译电"),
                                    trainingColor(TrainingColor::Meadow).darker(120));
    // Accuracies are stored as fractions and drawn as percentages, so 0.85 in the third drill
    // becomes the point (3, 85).
    for (qsizetype i = 0; i < drills.size(); ++i) {
        copy->append(double(i + 1), drills.at(i).copyAccuracy * 100);
        translation->append(double(i + 1), drills.at(i).translationAccuracy * 100);
    }
    // Half a step of room at either end, so that a first drill is not drawn
    // on the frame.
    const double last = std::max<double>(1, double(drills.size()));
    auto *x = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::LearnedChart", "练习次序"), 0.5,
                                   last + 0.5);
    // Ticks are counted from drill 1, not from the axis start at 0.5, so the labels fall on whole
    // drill numbers.
    x->setTickType(QValueAxis::TicksDynamic);
    x->setTickAnchor(1);
    // The step grows with the history to keep the labels few: 20 drills give 20 / 8 = 2.5, rounded
    // up to 3, with ticks at 1, 4, 7 and so on to 19. Up to 8 drills each get their own tick.
    x->setTickInterval(std::max(1.0, std::ceil(last / 8)));
    auto *mark = new QLineSeries;
    mark->setName(QStringLiteral("90%"));
    mark->setPen(QPen(trainingColor(TrainingColor::MeadowDark), 1.5, Qt::DashLine));
    // Two points at the ends of the x axis are enough for a level line across the whole width, so
    // the axis range must be settled before this.
    mark->append(x->min(), 90);
    mark->append(x->max(), 90);
    auto *y =
        newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::LearnedChart", "准确率（%）"), 0, 100);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries *s : {copy, translation, mark}) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // Two lines need telling apart; the dashed mark explains itself.
    chart->legend()->show();
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(chineseFont(8));
    // Legend markers exist only for series already in the chart, so this has to follow the loop
    // that adds them.
    chart->legend()->markers(mark).first()->setVisible(false);
    return chart;
}

} // namespace vantrel::ui
