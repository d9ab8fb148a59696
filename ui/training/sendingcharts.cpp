// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/sendingcharts.h"

#include "sendingprogress.h"
#include "training/progresspage.h"
#include "trainingcommon/trainingstyle.h"

#include <QChart>
#include <QCoreApplication>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace vantrel::ui {

namespace {

// Exercises numbered from 1, with half a step of room at either end so that
// a first or only point is not drawn on the axis.
QValueAxis *exerciseAxis(qsizetype count)
{
    // No exercises are treated as one, which gives an axis from 0.5 to 1.5 rather than an empty
    // range.
    const double last = std::max<double>(1, double(count));
    auto *x = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::SendingCharts", "练习次序"), 0.5,
                                   last + 0.5);
    x->setTickType(QValueAxis::TicksDynamic);
    // Widens the step so that labels do not crowd: 20 exercises give ceil(2.5) = 3, with ticks at
    // 1, 4, 7 and so on up to 19. Interval and anchor take effect only with dynamic ticks.
    x->setTickInterval(std::max(1.0, std::ceil(last / 8)));
    x->setTickAnchor(1);
    return x;
}

// The callers turn the point markers off from 60 entries on, where they would run together.
QLineSeries *line(const QString &name, const QColor &color, bool points)
{
    auto *s = new QLineSeries;
    s->setName(name);
    s->setPen(QPen(color, 2));
    s->setPointsVisible(points);
    return s;
}

// A dashed horizontal line with two points. Its ends repeat the range of exerciseAxis(), so it
// crosses the whole plot; a change to the margin there has to be made here too.
QLineSeries *level(const QString &name, double value, qsizetype count)
{
    auto *s = new QLineSeries;
    s->setName(name);
    s->setPen(QPen(trainingColor(TrainingColor::MeadowDark), 1.5, Qt::DashLine));
    s->append(0.5, value);
    s->append(std::max<double>(1, double(count)) + 0.5, value);
    return s;
}

// Puts every series now in the chart on the same two axes, so all series must be added before the
// call. A chart with a second vertical scale has to attach its series itself, as
// kochSendingChart() does.
void attachAll(QChart *chart, QValueAxis *x, QValueAxis *y)
{
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries *s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
}

} // namespace

QChart *sendingAccuracyChart(training::ProgressDatabase &db)
{
    const QList<sending::SendingHistoryEntry> history = sending::sendingHistory(db);
    QChart *chart = newTrainingChart(
        QCoreApplication::translate("vantrel::ui::SendingCharts", "发报：准确率与节奏得分（每次练习）"));
    const bool points = history.size() < 60;
    auto *accuracy = line(QCoreApplication::translate("vantrel::ui::SendingCharts", "准确率（照文、回声）"),
                          trainingColor(TrainingColor::Sky).darker(130), points);
    auto *timing = line(QCoreApplication::translate("vantrel::ui::SendingCharts", "节奏得分"),
                        trainingColor(TrainingColor::Meadow), points);
    for (qsizetype i = 0; i < history.size(); ++i) {
        // A negative accuracy means the exercise has none. Its point is left out but its number is
        // kept, so both lines stay aligned: with the second of three missing, accuracy has points
        // at 1 and 3. Accuracy is a fraction, 0.93 drawn as 93, while the timing score is drawn
        // unscaled.
        if (history.at(i).accuracy >= 0)
            accuracy->append(double(i + 1), 100 * history.at(i).accuracy);
        timing->append(double(i + 1), history.at(i).timingScore);
    }
    chart->addSeries(accuracy);
    chart->addSeries(timing);
    chart->addSeries(
        level(QCoreApplication::translate("vantrel::ui::SendingCharts", "及格线 90%"), 90, history.size()));
    attachAll(chart, exerciseAxis(history.size()),
              newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::SendingCharts", "百分比（%）"),
                                   0, 100));
    // Three lines need their names.
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

QChart *sendingRatioChart(training::ProgressDatabase &db)
{
    const QList<sending::SendingHistoryEntry> history = sending::sendingHistory(db);
    QChart *chart = newTrainingChart(
        QCoreApplication::translate("vantrel::ui::SendingCharts", "发报：划/点比（标准 3）"));
    auto *ratio = line(QCoreApplication::translate("vantrel::ui::SendingCharts", "划/点"),
                       trainingColor(TrainingColor::Sky).darker(130), history.size() < 60);
    double top = 4;
    for (qsizetype i = 0; i < history.size(); ++i) {
        // Entries without a positive ratio leave a gap in the numbering, not a point at zero.
        if (history.at(i).dashDotRatio <= 0)
            continue;
        ratio->append(double(i + 1), history.at(i).dashDotRatio);
        // Keeps at least half a unit above the highest point: 3.5 still fits under 4, while 3.6
        // gives ceil(4.1) = 5.
        top = std::max(top, std::ceil(history.at(i).dashDotRatio + 0.5));
    }
    chart->addSeries(ratio);
    chart->addSeries(
        level(QCoreApplication::translate("vantrel::ui::SendingCharts", "标准 3"), 3, history.size()));
    // Ticks on whole and half ratios: the axis runs from 1 to a whole number.
    auto *y = newTrainingValueAxis(QCoreApplication::translate("vantrel::ui::SendingCharts", "划长 ÷ 点长"),
                                   1, top, QStringLiteral("%.1f"));
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(1);
    // Half steps up to 5 make at most eight intervals from 1; a taller axis gets whole steps.
    y->setTickInterval(top <= 5 ? 0.5 : 1);
    attachAll(chart, exerciseAxis(history.size()), y);
    return chart;
}

QChart *kochSendingChart(training::ProgressDatabase &db)
{
    QList<sending::SendingHistoryEntry> lessons = sending::sendingHistory(db);
    // Filtered before anything is counted, so the horizontal axis numbers the Koch exercises
    // alone.
    lessons.removeIf([](const sending::SendingHistoryEntry &h) { return h.drill != sending::Drill::Koch; });
    QChart *chart = newTrainingChart(QObject::tr("Koch 发报：每课的准确率"));
    const bool points = lessons.size() < 60;
    auto *accuracy = line(QObject::tr("准确率"), trainingColor(TrainingColor::Sky).darker(130), points);
    auto *lesson = line(QObject::tr("课次"), trainingColor(TrainingColor::Meadow), points);
    int lastLesson = 1;
    for (qsizetype i = 0; i < lessons.size(); ++i) {
        // Here a negative accuracy is drawn as 0 instead of being skipped, so each exercise has a
        // point in both lines.
        accuracy->append(double(i + 1), 100 * std::max(0.0, lessons.at(i).accuracy));
        lesson->append(double(i + 1), lessons.at(i).kochLesson);
        lastLesson = std::max(lastLesson, lessons.at(i).kochLesson);
    }
    QLineSeries *mark = level(QObject::tr("及格线 90%"), 90, lessons.size());
    chart->addSeries(accuracy);
    chart->addSeries(mark);
    chart->addSeries(lesson);
    QValueAxis *x = exerciseAxis(lessons.size());
    QValueAxis *y = newTrainingValueAxis(QObject::tr("准确率（%）"), 0, 100);
    // Lessons on a whole-number axis of their own, on the right.
    const double top = std::max(5.0, std::ceil(lastLesson / 5.0) * 5);
    // The top is rounded up to a multiple of 5, at least 5: lesson 7 gives 10 with a tick at every
    // lesson, lesson 12 gives 15 with a tick at every fifth.
    QValueAxis *lessonAxis = newTrainingValueAxis(QObject::tr("课"), 0, top, QStringLiteral("%d"));
    lessonAxis->setTickType(QValueAxis::TicksDynamic);
    lessonAxis->setTickAnchor(0);
    lessonAxis->setTickInterval(top <= 10 ? 1 : 5);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    chart->addAxis(lessonAxis, Qt::AlignRight);
    // Accuracy and the pass mark share the percentage axis on the left. The lesson line must stay
    // off it, as lesson numbers are not percentages.
    for (QAbstractSeries *s :
         {static_cast<QAbstractSeries *>(accuracy), static_cast<QAbstractSeries *>(mark)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // The same horizontal axis keeps each lesson number above or below the accuracy of its own
    // exercise.
    lesson->attachAxis(x);
    lesson->attachAxis(lessonAxis);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace vantrel::ui
