// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dailyplan.h"

#include <QDateTime>
#include <QMap>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QSpinBox;
class QVBoxLayout;

namespace vantrel::ui {

class JcButton;
class TrainingContext;

// 今日练习, the home page of the training window: today's plan with each
// step's time, one button that starts the next step, the streak, the
// minutes practised against the daily goal and the milestones on the way
// to the air.
//
// The window tells the page which steps it can start (a starter per step
// key: it switches to the step's page with the step's settings). The pages
// announce every stored exercise through the training context; while a step
// started here is running, an announcement of its kind checks how much of
// it has been practised since it started, and once that is enough the step
// is stored as done and stepFinished() is emitted, so the window can come
// back here for the next one.
class DailyPage : public QWidget {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit DailyPage(TrainingContext &context, QWidget *parent = nullptr);
    ~DailyPage() override;

    // A step kind the window can start; steps without a starter are not
    // planned.
    void setStepStarter(const QString &stepKey, std::function<void(const daily::PlanStep &)> starter);
    // Where "now" comes from (tests and demonstrations fix it).
    void setClock(Clock clock);

    // Builds today's plan again from the progress file and shows it.
    void refresh();
    const QList<daily::PlanStep> &plan() const { return m_plan; }
    // The step started from here and not finished yet, if any.
    std::optional<daily::PlanStep> activeStep() const;
    // Starts the next step not done (the big button).
    void startNextStep();

    static QString goalKey() { return QStringLiteral("daily/goalMinutes"); }

signals:
    void stepFinished(const QString &stepKey);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void exerciseStored(const QString &kind);
    void rebuildStepList();
    void rebuildMilestones(const daily::History &history);
    QWidget *stepRow(const daily::PlanStep &step, int number, bool isNext);

    TrainingContext &m_context;
    Clock m_clock;
    QMap<QString, std::function<void(const daily::PlanStep &)>> m_starters;
    QList<daily::PlanStep> m_plan;
    QDate m_planDay;
    QString m_activeKey;
    QDateTime m_activeSince;

    QLabel *m_dateLabel;
    QLabel *m_streakLabel;
    QLabel *m_minutesLabel;
    QProgressBar *m_minutesBar;
    QSpinBox *m_goal;
    QVBoxLayout *m_stepsLayout;
    QWidget *m_steps = nullptr;
    JcButton *m_startButton;
    QLabel *m_status;
    QVBoxLayout *m_milestoneLayout;
    QWidget *m_milestones = nullptr;
};

} // namespace vantrel::ui
