// SPDX-License-Identifier: GPL-3.0-or-later
#include "daily/dailypage.h"

#include "dailystore.h"
#include "kit/jcbutton.h"
#include "trainingcommon/accessibility.h"
#include "trainingcommon/trainingcontext.h"
#include "trainingcommon/trainingstyle.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace vantrel::ui {

namespace {

// Turns the stored practice history into today's plan and shows it with the streak, the minutes
// and the milestones. refresh() is the centre: it reads the clock and the database, builds the
// plan from the steps that have a starter, and redraws the rows and milestones from scratch. The
// start button records the active step and its start time, then hands over to that step's starter.
// When an exercise is stored, the practice since that time is measured; once it suffices the step
// is marked done, the plan is refreshed and stepFinished() goes out. The active step is kept only
// in memory and lapses when the local day changes.
QString colorName(TrainingColor c)
{
    return trainingColor(c).name();
}

// Needs a valid date: dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Sunday reads entry 6.
QString weekday(const QDate &day)
{
    // QT_TRANSLATE_NOOP only marks the names for the translation tools. The lookup happens in
    // translate() below, whose context string has to match the one given here or no translation is
    // found.
    static const char *const kNames[] = {QT_TRANSLATE_NOOP("vantrel::ui::DailyPage", "星期一"),
                                         QT_TRANSLATE_NOOP("vantrel::ui::DailyPage", "星期二"),
                                         QT_TRANSLATE_NOOP("vantrel::ui::DailyPage", "星期三"),
                                         QT_TRANSLATE_NOOP("vantrel::ui::DailyPage", "星期四"),
                                         QT_TRANSLATE_NOOP("vantrel::ui::DailyPage", "星期五"),
                                         QT_TRANSLATE_NOOP("vantrel::ui::DailyPage", "星期六"),
                                         QT_TRANSLATE_NOOP("vantrel::ui::DailyPage", "星期日")};
    return QCoreApplication::translate("vantrel::ui::DailyPage", kNames[day.dayOfWeek() - 1]);
}

} // namespace

// The widgets are built before anything can call refresh(), which writes to nearly all of them. No
// starter is known yet, so the refresh at the end only shows an empty plan; the real one appears
// once setStepStarter() has been called.
DailyPage::DailyPage(TrainingContext &context, QWidget *parent)
    : QWidget(parent), m_context(context), m_clock([] { return QDateTime::currentDateTime(); })
{
    setObjectName(QStringLiteral("dailyPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 8, 14, 10);
    outer->setSpacing(8);

    // Where the learner stands today.
    auto *today = new QGroupBox(tr("今天"), this);
    today->setFont(chineseFont(10.5));
    auto *todayLayout = new QHBoxLayout(today);
    todayLayout->setSpacing(14);
    m_dateLabel = new QLabel(today);
    m_dateLabel->setObjectName(QStringLiteral("dateLabel"));
    m_dateLabel->setFont(chineseFont(12, true));
    m_streakLabel = new QLabel(today);
    m_streakLabel->setObjectName(QStringLiteral("streakLabel"));
    m_streakLabel->setFont(chineseFont(12, true));
    m_streakLabel->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(TrainingColor::MeadowDark)));
    m_minutesLabel = new QLabel(today);
    m_minutesLabel->setObjectName(QStringLiteral("minutesLabel"));
    m_minutesBar = new QProgressBar(today);
    m_minutesBar->setObjectName(QStringLiteral("minutesBar"));
    m_minutesBar->setTextVisible(false);
    m_minutesBar->setFixedHeight(10);
    m_minutesBar->setMinimumWidth(120);
    m_goal = new QSpinBox(today);
    m_goal->setObjectName(QStringLiteral("goalBox"));
    // The range comes before the value, because a spin box cuts a value to the range it has at
    // that moment.
    m_goal->setRange(daily::kMinGoalMinutes, daily::kMaxGoalMinutes);
    m_goal->setPrefix(tr("每天 "));
    m_goal->setSuffix(tr(" 分钟"));
    // A stored goal outside the limits is pulled to the nearest one. This happens before
    // valueChanged is connected, so loading neither writes the setting back nor triggers a
    // refresh.
    m_goal->setValue(std::clamp(m_context.store().value(goalKey(), daily::kDefaultGoalMinutes).toInt(),
                                daily::kMinGoalMinutes, daily::kMaxGoalMinutes));
    auto *minutes = new QVBoxLayout;
    minutes->setSpacing(2);
    minutes->addWidget(m_minutesLabel);
    minutes->addWidget(m_minutesBar);
    todayLayout->addWidget(m_dateLabel);
    todayLayout->addWidget(m_streakLabel);
    todayLayout->addLayout(minutes, 1);
    todayLayout->addWidget(caption(tr("目标"), today));
    todayLayout->addWidget(m_goal);
    outer->addWidget(today);

    // The plan: the working area.
    auto *planBox = new QGroupBox(tr("今日计划"), this);
    planBox->setFont(chineseFont(10.5));
    auto *planLayout = new QVBoxLayout(planBox);
    planLayout->setSpacing(6);
    // Keeps a fixed place above the start row. rebuildStepList() replaces the widget inside it,
    // and the new one would otherwise land below the button.
    m_stepsLayout = new QVBoxLayout;
    m_stepsLayout->setSpacing(4);
    planLayout->addLayout(m_stepsLayout);
    auto *startRow = new QHBoxLayout;
    m_startButton = createActionButton(planBox, QStringLiteral("startStepButton"), tr("开始下一步"),
                                       QRect(0, 0, 240, 32), 12);
    // The layout decides the geometry, so the size given above has to become a minimum to have a
    // lasting effect.
    m_startButton->setMinimumSize(m_startButton->size());
    m_status = new QLabel(planBox);
    m_status->setObjectName(QStringLiteral("planStatus"));
    m_status->setWordWrap(true);
    startRow->addWidget(m_startButton);
    startRow->addWidget(m_status, 1);
    planLayout->addLayout(startRow);
    outer->addWidget(planBox);

    // The way to the air.
    auto *path = new QGroupBox(tr("通往上机通联的路"), this);
    path->setFont(chineseFont(10.5));
    m_milestoneLayout = new QVBoxLayout(path);
    outer->addWidget(path);
    outer->addStretch(1);

    // Focus given to the page lands on the button, so the keyboard can start the next step
    // straight away.
    setFocusProxy(m_startButton);
    connect(m_startButton, &JcButton::clicked, this, &DailyPage::startNextStep);
    // A new goal changes the plan as well as the bar, hence a full refresh.
    connect(m_goal, &QSpinBox::valueChanged, this, [this](int value) {
        m_context.store().setValue(goalKey(), value);
        refresh();
    });
    connect(&m_context, &TrainingContext::exerciseStored, this, &DailyPage::exerciseStored);
    refresh();
}

DailyPage::~DailyPage() = default;

// A second starter for the same key replaces the first. Each call rebuilds the plan, so it grows
// as steps become available.
void DailyPage::setStepStarter(const QString &stepKey, std::function<void(const daily::PlanStep &)> starter)
{
    m_starters.insert(stepKey, std::move(starter));
    refresh();
}

void DailyPage::setClock(Clock clock)
{
    m_clock = std::move(clock);
    refresh();
}

// Returns a copy, so it outlives the next rebuild of the plan. Empty when nothing was started,
// when the step is done, or when a rebuilt plan no longer contains it.
std::optional<daily::PlanStep> DailyPage::activeStep() const
{
    for (const daily::PlanStep &s : m_plan) {
        if (s.key == m_activeKey && !s.done)
            return s;
    }
    return std::nullopt;
}

void DailyPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A page left open over midnight shows the new day's plan.
    refresh();
}

void DailyPage::refresh()
{
    // Without starters no step can be planned, so this returns before touching the database; the
    // date, streak and milestones stay as they are.
    if (m_starters.isEmpty()) {
        m_plan.clear();
        rebuildStepList();
        return;
    }
    // Read once, so that the history, the day and the plan agree even around midnight.
    const QDateTime now = m_clock();
    const daily::History history = daily::loadHistory(m_context.database(), now);
    const QDate today = daily::localDay(now);
    // A step started yesterday is not carried into the new day's plan. On the first refresh
    // m_planDay is still invalid, so this also runs then, harmlessly.
    if (today != m_planDay)
        m_activeKey.clear();
    m_planDay = today;

    daily::PlanOptions options;
    options.goalMinutes = m_goal->value();
    options.characterWpm = m_context.settings().characterWpm;
    options.effectiveWpm = m_context.settings().effectiveWpm;
    for (auto it = m_starters.cbegin(); it != m_starters.cend(); ++it)
        options.availableSteps.insert(it.key());
    m_plan = daily::buildPlan(history, now, options);

    m_dateLabel->setText(tr("%1月%2日 %3").arg(today.month()).arg(today.day()).arg(weekday(today)));
    const int streak = daily::streakDays(history.finishedDays, today);
    m_streakLabel->setText(streak > 0 ? tr("连续 %n 天", nullptr, streak) : tr("今天开始连续练习"));
    // A day without practice has no entry and gives 0.
    const double practised = history.minutesPerDay.value(today);
    m_minutesLabel->setText(
        tr("今天已练 %1 分钟 / 目标 %2 分钟").arg(int(std::floor(practised))).arg(m_goal->value()));
    // The bar counts in seconds so that it moves between whole minutes. With a goal of 20 the
    // range is 0 to 1200, and 7.5 minutes stand at 450 while the label says 7.
    m_minutesBar->setRange(0, m_goal->value() * 60);
    // QProgressBar ignores a value beyond its range, so 25 minutes against a goal of 20 are cut to
    // 1200 to show a full bar.
    m_minutesBar->setValue(std::min(m_goal->value() * 60, int(practised * 60)));
    // Both redraws come after m_plan and m_planDay have been set, since they read them.
    rebuildStepList();
    rebuildMilestones(history);
}

// The row belongs to m_steps and dies with it, so m_steps must already be the new container when
// this is called.
QWidget *DailyPage::stepRow(const daily::PlanStep &step, int number, bool isNext)
{
    auto *row = new QFrame(m_steps);
    // The name also serves as the style selector below. QLabel is itself a QFrame, so a rule
    // without the name would draw the border around the labels inside the row too.
    row->setObjectName(QStringLiteral("step_%1").arg(step.key));
    row->setFrameShape(QFrame::StyledPanel);
    const QColor edge = isNext ? trainingColor(TrainingColor::Sky) : trainingColor(TrainingColor::SkyPale);
    row->setStyleSheet(
        QStringLiteral("QFrame#%1 { border: %2px solid %3; border-radius: 4px; background: %4; }")
            .arg(row->objectName())
            .arg(isNext ? 2 : 1)
            .arg(edge.name(), step.done ? colorName(TrainingColor::SkyPale) : QStringLiteral("white")));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    auto *mark = new QLabel(step.done ? QStringLiteral("✓") : QString::number(number), row);
    mark->setFont(chineseFont(13, true));
    mark->setFixedWidth(24);
    mark->setAlignment(Qt::AlignCenter);
    mark->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;")
                            .arg(colorName(step.done ? TrainingColor::MeadowDark : TrainingColor::Ink)));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(step.title, row);
    title->setObjectName(QStringLiteral("stepTitle"));
    title->setFont(chineseFont(11, true));
    auto *detail = new QLabel(step.detail, row);
    detail->setObjectName(QStringLiteral("stepDetail"));
    detail->setWordWrap(true);
    detail->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(TrainingColor::Muted)));
    // Appended rather than set, to keep the colour already given to the detail text; that string
    // ends in a semicolon, so the two join into valid rules.
    for (QLabel *l : {title, detail})
        l->setStyleSheet(l->styleSheet() + QStringLiteral("border: none; background: transparent;"));
    texts->addWidget(title);
    texts->addWidget(detail);
    // The advice on pace is of no use once the step is done.
    if (!step.pacingNote.isEmpty() && !step.done) {
        auto *note = new QLabel(step.pacingNote, row);
        note->setObjectName(QStringLiteral("pacingNote"));
        note->setWordWrap(true);
        note->setStyleSheet(QStringLiteral("color: %1; border: none; background: transparent;")
                                .arg(colorName(TrainingColor::MeadowDark)));
        texts->addWidget(note);
    }
    // Done is tested first, so a finished step never reads as in progress.
    auto *time = new QLabel(step.done                     ? tr("已完成")
                                : step.key == m_activeKey ? tr("进行中 · %1 分钟").arg(step.minutes)
                                                          : tr("%1 分钟").arg(step.minutes),
                            row);
    time->setObjectName(QStringLiteral("stepTime"));
    time->setFont(chineseFont(10.5, isNext));
    time->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    layout->addWidget(mark);
    layout->addLayout(texts, 1);
    layout->addWidget(time);
    return row;
}

// Shows m_plan as it stands without building it again, so startNextStep() can use it just to
// update the wording.
void DailyPage::rebuildStepList()
{
    // Deleting the container removes it from the layout together with its rows; on the first call
    // the pointer is null and nothing happens. The start button lies outside it, so it survives
    // being rebuilt from its own click.
    delete m_steps;
    m_steps = new QWidget(this);
    m_steps->setObjectName(QStringLiteral("planSteps"));
    auto *layout = new QVBoxLayout(m_steps);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const std::optional<qsizetype> next = daily::nextStep(m_plan);
    int total = 0;
    for (qsizetype i = 0; i < m_plan.size(); ++i) {
        layout->addWidget(stepRow(m_plan.at(i), int(i) + 1, next && *next == i));
        // Finished steps are counted too: the total is for the whole day, not for what is left.
        total += m_plan.at(i).minutes;
    }
    // The rows were made with unscaled font sizes, so the current text scale is applied once they
    // all exist.
    scaleNewFonts(m_steps, m_context.appliedTextScale());
    m_stepsLayout->addWidget(m_steps);

    // Tested before the case below, because an empty plan has no next step either and would
    // otherwise be praised as finished.
    if (m_plan.isEmpty()) {
        m_startButton->setEnabled(false);
        m_startButton->setText(tr("开始下一步"));
        m_status->setText(tr("学习记录文件没有打开，无法安排今天的练习。"));
    } else if (!next) {
        m_startButton->setEnabled(false);
        m_startButton->setText(tr("今天的练习已完成"));
        m_status->setText(tr("做得好！明天继续，连续天数就会增加。"));
    } else {
        m_startButton->setEnabled(true);
        const daily::PlanStep &step = m_plan.at(*next);
        // Pressing the button again on the active step resumes it, and the wording says so.
        m_startButton->setText(step.key == m_activeKey ? tr("继续：%1").arg(step.title)
                                                       : tr("开始：%1").arg(step.title));
        m_status->setText(tr("共 %1 步，约 %2 分钟。做完一步会自动回到这里。").arg(m_plan.size()).arg(total));
    }
}

// Uses m_planDay, so refresh() has to set the day first.
void DailyPage::rebuildMilestones(const daily::History &history)
{
    delete m_milestones;
    m_milestones = new QWidget(this);
    m_milestones->setObjectName(QStringLiteral("milestonePath"));
    auto *layout = new QHBoxLayout(m_milestones);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QList<daily::Milestone> path = daily::milestones(history, m_planDay);
    const std::optional<qsizetype> next = daily::nextMilestone(path);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const daily::Milestone &m = path.at(i);
        const bool isNext = next && *next == i;
        // Arrows stand only between milestones: five milestones get four.
        if (i > 0) {
            auto *arrow = new QLabel(QStringLiteral("→"), m_milestones);
            arrow->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(TrainingColor::Muted)));
            layout->addWidget(arrow);
        }
        QString text = m.title;
        // A reached milestone shows its date if one is known and a plain mark if not. Of the
        // others, only the next one gets a second line.
        if (m.reached && m.reachedAt.isValid())
            text += QStringLiteral("\n✓ %1").arg(
                QLocale(QLocale::Chinese).toString(m.reachedAt.date(), tr("M月d日")));
        else if (m.reached)
            text += tr("\n✓ 已达成");
        else if (isNext)
            text += tr("\n下一个目标");
        auto *chip = new QLabel(text, m_milestones);
        chip->setObjectName(QStringLiteral("milestone_%1").arg(m.key));
        // The state is kept as properties as well, so it can be read without parsing the text or
        // the colours, as the page's test does.
        chip->setProperty("reached", m.reached);
        chip->setProperty("next", isNext);
        chip->setWordWrap(true);
        chip->setAlignment(Qt::AlignCenter);
        chip->setMinimumWidth(70);
        chip->setFont(chineseFont(9.5, isNext));
        // Reached decides the fill before next does, while the border depends on next alone.
        const QString fill = m.reached ? colorName(TrainingColor::Meadow)
            : isNext                   ? colorName(TrainingColor::SkyPale)
                                       : QStringLiteral("white");
        const QString border = isNext ? colorName(TrainingColor::Sky) : colorName(TrainingColor::SkyPale);
        chip->setStyleSheet(
            QStringLiteral("background: %1; border: %2px solid %3; border-radius: 6px;"
                           " padding: 4px; color: %4;")
                .arg(fill)
                .arg(isNext ? 2 : 1)
                .arg(border, colorName(m.reached || isNext ? TrainingColor::Ink : TrainingColor::Muted)));
        // The chips share the width equally; the arrows have no stretch and keep their own size.
        layout->addWidget(chip, 1);
    }
    scaleNewFonts(m_milestones, m_context.appliedTextScale());
    m_milestoneLayout->addWidget(m_milestones);
}

void DailyPage::startNextStep()
{
    const std::optional<qsizetype> next = daily::nextStep(m_plan);
    if (!next)
        return;
    // A copy, because the starter may lead to a refresh() that replaces m_plan while the step is
    // still in use.
    const daily::PlanStep step = m_plan.at(*next);
    const auto starter = m_starters.constFind(step.key);
    // Leaves before any state changes, so a step that cannot be started never becomes the active
    // one.
    if (starter == m_starters.cend())
        return;
    // A step resumed keeps counting from when it was first started.
    if (m_activeKey != step.key) {
        // Set before the starter runs, so that whatever it causes to be stored already counts
        // towards this step.
        m_activeKey = step.key;
        m_activeSince = m_clock().toUTC();
    }
    // Redrawn before the starter takes over, so the row and the button already show the step as in
    // progress.
    rebuildStepList();
    (*starter)(step);
}

void DailyPage::exerciseStored(const QString &kind)
{
    const std::optional<daily::PlanStep> step = activeStep();
    // An exercise of another kind does not end the active step, which goes on waiting for its own
    // kind.
    if (!step || step->exerciseKind != kind) {
        refresh(); // the minutes today, the milestones
        return;
    }
    // Only practice since the step was started counts, summed over all its exercises. For a step
    // of 10 minutes, a stored 5 leaves it active and another 5 finishes it.
    const double progress = daily::progressSince(m_context.database(), *step, m_activeSince);
    if (!daily::stepFinished(*step, progress)) {
        refresh();
        return;
    }
    // Counts the steps not done, the active one included, since its mark is not stored yet. With
    // four of five done this gives 1, so the call below also records the whole plan as finished;
    // with two open it records the step alone.
    int remaining = 0;
    for (const daily::PlanStep &s : m_plan)
        remaining += s.done ? 0 : 1;
    const QString key = step->key;
    const QDate day = daily::localDay(m_clock());
    // The day is the learner's local one, which the streak is counted in, while the moment itself
    // is stored in UTC.
    daily::markStepDone(m_context.database(), day, key, remaining <= 1, m_clock().toUTC());
    // Cleared before the refresh, so the rebuilt plan has no active step.
    m_activeKey.clear();
    refresh();
    // Sent last, so that a listener finds the plan already updated and the next step ready to
    // start.
    emit stepFinished(key);
}

} // namespace vantrel::ui
