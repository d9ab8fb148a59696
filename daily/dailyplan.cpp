// SPDX-License-Identifier: GPL-3.0-or-later
#include "dailyplan.h"

#include "koch.h"
#include "kochsending.h"

#include <QCoreApplication>
#include <QtMath>

#include <algorithm>
#include <functional>

namespace vantrel::daily {

namespace {

// Works out the day's practice plan, the streak and the milestones from a history and a time that
// the caller passes in; no results are kept between calls. buildPlan walks the table of step kinds
// in order, keeps the kinds that are offered or already done today, shares the goal's minutes
// among them by weight, and lets each open step fill in its own material. Lesson, pace and weak
// characters come from past copy results. These must be listed oldest first: the pacing rule reads
// the newest from the back, and the milestones take the first match from the front.
bool isKoch(const CopyResult &c)
{
    return c.material == QLatin1String("koch") && c.lesson > 0;
}

// The threshold itself is a pass.
bool passed(const CopyResult &c)
{
    return c.accuracy >= training::kPassingAccuracy;
}

// Each arg() fills the lowest marker still open, so the calls must stay in the order %1 to %4. The
// pace shown is the one passed in, so any slowdown has to be applied before this is called.
QString lessonSentence(int lesson, double characterWpm, double effectiveWpm)
{
    return QCoreApplication::translate("vantrel::daily::DailyPlan",
                                       "第 %1 课：%2 · 字符速度 %3 WPM · 有效速度 %4 WPM")
        .arg(lesson)
        .arg(training::kochLesson(lesson).join(u' ').toUpper())
        .arg(characterWpm)
        .arg(effectiveWpm);
}

// What a row of the step table sees when it decides and fills in a step.
struct StepContext {
    // References to buildPlan's arguments, so a context must not outlive that call.
    const History &history;
    const QDateTime &now;
    const PlanOptions &options;
    int lesson; // current Koch lesson
    // Needed beside `lesson`, which stays at the last lesson once the course is passed and so
    // cannot tell the two states apart.
    bool coursePassed;
};

// A kind of step. Adding a kind to the plan is adding a row to kStepKinds:
// when it is offered, how much of the day it takes, and how it is set up.
struct StepKind {
    // Matched against the keys in availableSteps and doneToday, so renaming one makes a step done
    // earlier today look open again.
    const char *key;
    // Source text only; buildPlan translates it each time, so the table can be built once and
    // still follow the language in use.
    const char *title;
    // Several rows may share an exercise, as the three "copy" steps do; the key tells them apart.
    const char *exerciseKind;
    int weight; // share of the day's minutes
    std::function<bool(const StepContext &)> offered;
    std::function<void(const StepContext &, PlanStep &)> setUp;
};

// Reviews of code cards take a few seconds each.
constexpr int kCardReviewsPerMinute = 6;
// A copy exercise set to a step's minutes fits its text into that time, and
// the start delay and a quick finish make it a little shorter or longer.
constexpr double kMinutesDoneShare = 0.8;

// Built on the first call and unchanged after that, so buildPlan can keep pointers to its rows.
// The order of the rows is the order of the steps in the plan.
const QList<StepKind> &stepKinds()
{
    static const QList<StepKind> kinds{
        {"koch", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "抄收：Koch 课程"), "copy", 6,
         [](const StepContext &c) { return !c.coursePassed; },
         [](const StepContext &c, PlanStep &s) {
             s.material = QStringLiteral("koch");
             s.lesson = c.lesson;
             s.characters = training::kochLesson(c.lesson);
             // Compares with the pace from the options, and only this step is slowed; the other
             // steps keep the usual pace.
             if (const auto slower = slowerEffectiveWpm(c.history, c.lesson, c.options.effectiveWpm)) {
                 s.effectiveWpm = *slower;
                 s.pacingNote =
                     QCoreApplication::translate("vantrel::daily::DailyPlan",
                                                 "这一课连续两次没有通过：这次把有效速度放慢到 %1 WPM，"
                                                 "字符速度不变。")
                         .arg(*slower);
             }
             // Comes after the slowdown so that the sentence shows the pace that will really be
             // used.
             s.detail = lessonSentence(c.lesson, s.characterWpm, s.effectiveWpm);
         }},
        {"speed", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "抄收：常用词提速"), "copy", 6,
         [](const StepContext &c) { return c.coursePassed; },
         [](const StepContext &, PlanStep &s) {
             s.material = QStringLiteral("words");
             s.detail = QCoreApplication::translate("vantrel::daily::DailyPlan",
                                                    "常用词 · 字符速度 %1 WPM · 有效速度 %2 WPM")
                            .arg(s.characterWpm)
                            .arg(s.effectiveWpm);
         }},
        {"review", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "复习最弱的字符"), "copy", 3,
         [](const StepContext &c) {
             // Asks the same question as the setup below, so the step is offered only when there
             // is at least one character to drill. Only characters of the current lesson and
             // earlier count.
             return !weakestCharacters(c.history, training::kochLesson(c.lesson), c.now).isEmpty();
         },
         [](const StepContext &c, PlanStep &s) {
             QStringList weak = weakestCharacters(c.history, training::kochLesson(c.lesson), c.now);
             // A drill of one character is no drill: the newest joins it.
             const QString newest = training::kochNewest(c.lesson);
             // The contains() test keeps the newest character from being listed twice when it is
             // itself the weak one.
             if (weak.size() < 2 && !weak.contains(newest))
                 weak << newest;
             s.material = QStringLiteral("chars");
             s.characters = weak;
             s.detail = QCoreApplication::translate("vantrel::daily::DailyPlan",
                                                    "最近常错的字符：%1 · 字符速度 %2 WPM · 有效速度 %3 WPM")
                            .arg(weak.join(u' ').toUpper())
                            .arg(s.characterWpm)
                            .arg(s.effectiveWpm);
         }},
        {"recognition", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "瞬时识别：已学的字符"), "recognition",
         2, [](const StepContext &c) { return highestPassedLesson(c.history) > 0; },
         [](const StepContext &c, PlanStep &s) {
             s.lesson = c.lesson;
             s.characters = training::kochLesson(c.lesson);
             s.detail = QCoreApplication::translate("vantrel::daily::DailyPlan", "听一个字符就按它的键：%1")
                            .arg(s.characters.join(u' ').toUpper());
         }},
        {"sending", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "发报：Koch 课程"), "sending", 4,
         [](const StepContext &c) { return highestPassedLesson(c.history) > 0; },
         [](const StepContext &c, PlanStep &s) {
             // Sending has its own lesson, worked out from passed sendings, and it can differ from
             // the copying lesson in the context.
             const int lesson = currentSendingLesson(c.history);
             s.material = QStringLiteral("koch");
             s.lesson = lesson;
             s.characters = training::kochLesson(lesson);
             s.detail =
                 QCoreApplication::translate("vantrel::daily::DailyPlan", "发报第 %1 课：%2，新字符 %3 在前")
                     .arg(lesson)
                     .arg(s.characters.join(u' ').toUpper(), training::kochNewest(lesson).toUpper());
         }},
        {"ladder", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "呼号练习：呼号阶梯"), "callsign-ladder", 4,
         [](const StepContext &c) { return c.coursePassed; },
         [](const StepContext &, PlanStep &s) {
             s.detail =
                 QCoreApplication::translate("vantrel::daily::DailyPlan", "抄收呼号，抄对就加快，抄错就放慢");
         }},
        {"pileup", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "模拟通联：呼 CQ，逐个通联"), "pileup", 3,
         [](const StepContext &c) { return c.coursePassed; },
         [](const StepContext &, PlanStep &s) {
             s.detail =
                 QCoreApplication::translate("vantrel::daily::DailyPlan",
                                             "呼 CQ，从回答的电台里一个一个抄下呼号、完成通联，最后核对日志");
         }},
        {"cards", QT_TRANSLATE_NOOP("vantrel::daily::DailyPlan", "电码卡片：到期复习"), "telegraph-cards", 3,
         [](const StepContext &c) { return c.history.cardsDue > 0; },
         [](const StepContext &c, PlanStep &s) {
             // This step counts cards, not minutes, so unit and target replace what buildPlan set
             // before calling.
             s.unit = StepUnit::Reviews;
             const int due = std::max(1, c.history.cardsDue);
             // With 3 minutes, at most 18 cards: 30 due gives a target of 18, and 10 due gives 10,
             // so the step never asks for more cards than are due.
             s.target = std::min(due, std::max(1, s.minutes * kCardReviewsPerMinute));
             s.detail =
                 QCoreApplication::translate("vantrel::daily::DailyPlan", "到期的卡片 %1 张，今天复习 %2 张")
                     .arg(due)
                     .arg(int(s.target));
         }},
    };
    return kinds;
}

// Whole minutes for each weight, adding up to `total` (largest remainders
// get the odd minutes), at least kLeastMinutes each while the goal leaves
// room for that, and never less than one.
constexpr int kLeastMinutes = 2;
// Weights 6, 3, 2, 4 and 20 minutes: each starts with 2, which leaves 12 to share. The exact
// shares are 4.8, 2.4, 1.6 and 3.2; their whole parts add up to 10, and the 2 minutes left go to
// the fractions 0.8 and 0.6. The result is 7, 4, 4, 5, which is 20 again.
QList<int> shareMinutes(const QList<int> &weights, int total)
{
    // Checks for an empty list first to avoid dividing by zero. A total of 5 for 3 weights gives 5
    // / 3 = 1, so the least drops to one minute.
    const int least =
        weights.isEmpty() ? kLeastMinutes : std::clamp(total / int(weights.size()), 1, kLeastMinutes);
    QList<int> out(weights.size(), least);
    int sum = 0;
    for (int w : weights)
        sum += w;
    const int spare = total - least * int(weights.size());
    // Nothing is left to share, or there is no weight to share by. With more weights than minutes
    // everyone still gets one, so the sum then exceeds the total.
    if (sum <= 0 || spare <= 0)
        return out;
    QList<std::pair<double, qsizetype>> remainders;
    int given = 0;
    for (qsizetype i = 0; i < weights.size(); ++i) {
        const double exact = double(spare) * weights.at(i) / sum;
        const int whole = int(std::floor(exact));
        out[i] += whole;
        given += whole;
        remainders.append({exact - whole, i});
    }
    // Stable, so equal fractions keep the order of the weights and the same input gives the same
    // plan.
    std::stable_sort(remainders.begin(), remainders.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    // Each fraction is below 1, so fewer minutes are left than there are weights and one pass
    // hands them all out.
    for (qsizetype k = 0; k < remainders.size() && given < spare; ++k, ++given)
        ++out[remainders.at(k).second];
    return out;
}

} // namespace

// Returns 0 when no Koch lesson has been passed. A pass in a later lesson counts for the earlier
// ones, whether or not they were ever practised.
int highestPassedLesson(const History &history)
{
    int best = 0;
    for (const CopyResult &c : history.copies) {
        if (isKoch(c) && passed(c))
            best = std::max(best, std::min(c.lesson, training::lastKochLesson()));
    }
    return best;
}

// The lesson after the highest one passed: 1 for an empty history, and the last lesson again once
// the course is complete.
int currentLesson(const History &history)
{
    return std::min(highestPassedLesson(history) + 1, training::lastKochLesson());
}

bool kochCoursePassed(const History &history)
{
    return highestPassedLesson(history) >= training::lastKochLesson();
}

// Only passed sendings count. The highest copied lesson goes in as well, so the choice can depend
// on both skills.
int currentSendingLesson(const History &history)
{
    int sent = 0;
    for (const SendingResult &s : history.sendings) {
        if (s.passed)
            sent = std::max(sent, s.kochLesson);
    }
    return sending::nextSendingLesson(sent, highestPassedLesson(history));
}

// Gives a slower pace only when the two newest Koch copies were both of this lesson and both
// failed; otherwise nothing, and the settings apply.
std::optional<double> slowerEffectiveWpm(const History &history, int lesson, double settingsEffectiveWpm)
{
    QList<const CopyResult *> latest;
    // Walks back from the newest. Other material is skipped, so a word drill between two failed
    // lessons does not hide them.
    for (auto it = history.copies.crbegin(); it != history.copies.crend() && latest.size() < 2; ++it) {
        if (isKoch(*it))
            latest << &*it;
    }
    if (latest.size() < 2)
        return std::nullopt;
    for (const CopyResult *c : latest) {
        if (c->lesson != lesson || passed(*c))
            return std::nullopt;
    }
    // Starts from the pace of the newest attempt if that was already below the settings, so
    // repeated failures slow the step further. The minimum also lets a lowered setting take effect
    // at once.
    const double from = std::min(settingsEffectiveWpm, latest.first()->effectiveWpm);
    const double slower = std::max(kSlowestPacedWpm, from - kPacingStepWpm);
    // The pace is already at or below the floor, so there is no slowdown to announce.
    if (slower >= from)
        return std::nullopt;
    return slower;
}

// Ranks characters by their error rate, with older copies counting less. A copy one half-life old
// with 10 sent and 4 wrong counts as 5 and 2; added to today's 10 sent and 1 wrong, the rate is 3
// / 15 = 0.2. Characters outside `among` or without errors are left out, so the list can be
// shorter than `count` or empty.
QStringList weakestCharacters(const History &history, const QStringList &among, const QDateTime &now,
                              int count)
{
    struct Weighted {
        double sent = 0;
        double errors = 0;
    };
    QMap<QString, Weighted> totals;
    const double halfLifeSeconds = kWeaknessHalfLifeDays * 86400.0;
    for (const CopyResult &c : history.copies) {
        // A copy dated after `now` is treated as brand new; a negative age would give it a weight
        // above 1.
        const double age = std::max<qint64>(0, c.at.secsTo(now));
        const double weight = std::pow(0.5, age / halfLifeSeconds);
        for (auto it = c.perCharacter.cbegin(); it != c.perCharacter.cend(); ++it) {
            if (!among.contains(it.key()))
                continue;
            Weighted &w = totals[it.key()];
            // Sent and errors get the same weight, so age changes how much a copy counts against
            // others, not its own error rate.
            w.sent += weight * it->sent;
            w.errors += weight * it->errors;
        }
    }
    struct Ranked {
        QString sign;
        double rate;
        qsizetype order;
    };
    QList<Ranked> ranked;
    for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
        // Leaves out characters without errors and keeps the division below from dividing by zero.
        if (it->errors <= 0 || it->sent <= 0)
            continue;
        // More errors than characters sent are capped at 1.0, so such characters tie as completely
        // wrong.
        ranked.append({it.key(), std::min(1.0, it->errors / it->sent), among.indexOf(it.key())});
    }
    // Equal rates fall back to the position in `among`; the map's alphabetical order does not
    // decide.
    std::sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        return a.rate != b.rate ? a.rate > b.rate : a.order < b.order;
    });
    QStringList out;
    for (const Ranked &r : ranked) {
        if (out.size() >= count)
            break;
        out << r.sign;
    }
    return out;
}

// Works in two passes, because a step's minutes depend on the weights of all the steps chosen.
QList<PlanStep> buildPlan(const History &history, const QDateTime &now, const PlanOptions &options)
{
    const StepContext context{history, now, options, currentLesson(history), kochCoursePassed(history)};
    QList<const StepKind *> chosen;
    QList<int> weights;
    for (const StepKind &kind : stepKinds()) {
        const QString key = QLatin1String(kind.key);
        // An empty list of available steps means no restriction, not that nothing is available.
        if (!options.availableSteps.isEmpty() && !options.availableSteps.contains(key))
            continue;
        // A step done today stays in the plan even if it is no longer offered. Passing the last
        // Koch lesson, for example, ends the offer of "koch", but the step must still show as
        // done.
        if (!history.doneToday.contains(key) && !kind.offered(context))
            continue;
        chosen << &kind;
        weights << kind.weight;
    }
    const QList<int> minutes =
        shareMinutes(weights, std::clamp(options.goalMinutes, kMinGoalMinutes, kMaxGoalMinutes));
    QList<PlanStep> plan;
    for (qsizetype i = 0; i < chosen.size(); ++i) {
        const StepKind &kind = *chosen.at(i);
        PlanStep step;
        step.key = QLatin1String(kind.key);
        step.title = QCoreApplication::translate("vantrel::daily::DailyPlan", kind.title);
        step.exerciseKind = QLatin1String(kind.exerciseKind);
        step.minutes = minutes.at(i);
        // The default target, in minutes: a step of 5 minutes is finished after 4. The setup may
        // replace it.
        step.target = step.minutes * kMinutesDoneShare;
        step.characterWpm = options.characterWpm;
        // The effective speed includes the gaps between characters, so it cannot be above the
        // character speed.
        step.effectiveWpm = std::min(options.effectiveWpm, options.characterWpm);
        step.done = history.doneToday.contains(step.key);
        // A done step is not set up: it keeps its minutes and speeds but has no material, lesson
        // or characters. For open steps the setup runs last, since it reads and overrides the
        // fields above.
        if (step.done)
            step.detail = QCoreApplication::translate("vantrel::daily::DailyPlan", "今天已完成");
        else
            kind.setUp(context, step);
        plan << step;
    }
    return plan;
}

// Progress is in the step's own unit, minutes or reviews. The second test keeps a target of zero
// from counting as finished before anything was done.
bool stepFinished(const PlanStep &step, double progress)
{
    return progress >= step.target && progress > 0;
}

// Gives the index of the first open step in plan order, or nothing when all are done or the plan
// is empty.
std::optional<qsizetype> nextStep(const QList<PlanStep> &plan)
{
    for (qsizetype i = 0; i < plan.size(); ++i) {
        if (!plan.at(i).done)
            return i;
    }
    return std::nullopt;
}

// The zone decides the day: 17:00 UTC on 1 May is already 01:00 on 2 May in UTC+8.
QDate localDay(const QDateTime &at, const QTimeZone &zone)
{
    return at.toTimeZone(zone).date();
}

// An unfinished today does not break the streak, as there is still time. With the 1st to 3rd
// finished, the streak is 3 on the 3rd and still 3 on the 4th, but 0 on the 5th.
int streakDays(const QSet<QDate> &finishedDays, const QDate &today)
{
    QDate day = finishedDays.contains(today) ? today : today.addDays(-1);
    int streak = 0;
    while (finishedDays.contains(day)) {
        ++streak;
        day = day.addDays(-1);
    }
    return streak;
}

// Returns the whole path in fixed order, reached or not, and works each milestone out afresh from
// the history.
QList<Milestone> milestones(const History &history, const QDate &today)
{
    // Takes the first match in list order, which is the earliest date only while copies are stored
    // oldest first. No match gives an invalid time, which later reads as not reached.
    const auto firstCopy = [&](const std::function<bool(const CopyResult &)> &test) {
        for (const CopyResult &c : history.copies) {
            if (test(c))
                return c.at;
        }
        return QDateTime();
    };
    const auto lessonPassed = [&](int lesson) {
        // Passing a higher lesson also reaches the milestone of a lower one, so skipped lessons do
        // not leave gaps.
        return firstCopy(
            [lesson](const CopyResult &c) { return isKoch(c) && passed(c) && c.lesson >= lesson; });
    };
    QDateTime cleanSending;
    for (const SendingResult &s : history.sendings) {
        // No faults and full accuracy are both required, together with the speed; any one alone is
        // not a clean sending.
        if (s.accuracy >= 1.0 && s.faults == 0 && s.wpm >= kCleanSendingWpm) {
            cleanSending = s.at;
            break;
        }
    }
    // Both speeds must reach the mark, so fast characters with stretched gaps do not count, and
    // neither does a copy of nothing.
    const QDateTime fastCopy = firstCopy([](const CopyResult &c) {
        return passed(c) && c.sentLength > 0 && c.characterWpm >= kCopyMilestoneWpm
            && c.effectiveWpm >= kCopyMilestoneWpm;
    });
    // The longest run of finished days so far, and the day it reached the mark.
    QList<QDate> days(history.finishedDays.cbegin(), history.finishedDays.cend());
    // A set has no order, but the run below compares each day with the one before it.
    std::sort(days.begin(), days.end());
    QDateTime streakReached;
    int run = 0;
    for (qsizetype i = 0; i < days.size() && !streakReached.isValid(); ++i) {
        // Days 1, 2, 4 and 5 give runs of 1, 2, 1 and 2: a gap starts again at 1. The loop stops
        // at the first day that reaches the mark, so a streak broken later still counts.
        run = i > 0 && days.at(i - 1).addDays(1) == days.at(i) ? run + 1 : 1;
        if (run >= kStreakMilestoneDays && days.at(i) <= today)
            streakReached = days.at(i).startOfDay();
    }
    const int half = training::lastKochLesson() / 2 - 1;
    // The flag beside each milestone is for those known only by a count. Cards have no date here,
    // so theirs comes from cardsLearned and the others pass false.
    const QList<std::pair<Milestone, bool>> path{
        {{QStringLiteral("first-lesson"),
          QCoreApplication::translate("vantrel::daily::DailyPlan", "通过第 1 课"), false, lessonPassed(1)},
         false},
        {{QStringLiteral("streak"),
          QCoreApplication::translate("vantrel::daily::DailyPlan", "连续 %1 天完成今日练习")
              .arg(kStreakMilestoneDays),
          false, streakReached},
         false},
        {{QStringLiteral("koch-half"),
          QCoreApplication::translate("vantrel::daily::DailyPlan", "学会 %1 个字符")
              .arg(training::kochLesson(half).size()),
          false, lessonPassed(half)},
         false},
        {{QStringLiteral("koch-complete"),
          QCoreApplication::translate("vantrel::daily::DailyPlan", "学完 Koch 课程（%1 个字符）")
              .arg(training::kochOrder().size()),
          false, lessonPassed(training::lastKochLesson())},
         false},
        {{QStringLiteral("sending-clean"),
          QCoreApplication::translate("vantrel::daily::DailyPlan", "第一次 %1 WPM 无差错发报")
              .arg(kCleanSendingWpm),
          false, cleanSending},
         false},
        {{QStringLiteral("copy-fast"),
          QCoreApplication::translate("vantrel::daily::DailyPlan", "%1 WPM 抄收正确率达到 90%")
              .arg(kCopyMilestoneWpm),
          false, fastCopy},
         false},
        {{QStringLiteral("cards"),
          QCoreApplication::translate("vantrel::daily::DailyPlan", "学会 %1 张电码卡片").arg(kCardsMilestone),
          false,
          {}},
         history.cardsLearned >= kCardsMilestone},
    };
    QList<Milestone> out;
    for (const auto &[milestone, reachedWithoutDate] : path) {
        Milestone m = milestone;
        // A valid date alone also marks it reached, so a milestone reached by count can have
        // `reached` set and no date to show.
        m.reached = reachedWithoutDate || m.reachedAt.isValid();
        out << m;
    }
    return out;
}

// The first one not reached in path order, even if later ones already are; nothing when the path
// is complete.
std::optional<qsizetype> nextMilestone(const QList<Milestone> &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!path.at(i).reached)
            return i;
    }
    return std::nullopt;
}

} // namespace vantrel::daily
