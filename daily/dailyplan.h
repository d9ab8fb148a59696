// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "scoring.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>

// The day's practice, planned from what the learner has done so far: which
// Koch lesson is next, which characters are weakest, what is due. Nothing
// here reads the clock or the progress file: the history and "now" are
// given, so a plan can be checked for any day.
namespace vantrel::daily {

// One copy exercise as the plan sees it.
struct CopyResult {
    QDateTime at;
    QString material; // "koch", "chars", ...
    int lesson = 0; // Koch lesson, 0 for other material
    double characterWpm = 20;
    double effectiveWpm = 20;
    double accuracy = 0;
    int sentLength = 0;
    QMap<QString, training::CharacterCount> perCharacter;
};

// One sending exercise: accuracy below 0 when nothing was asked for (free
// sending), the speed measured from the keying, how many timing faults.
struct SendingResult {
    QDateTime at;
    double accuracy = -1;
    double wpm = 0;
    int faults = 0;
    int kochLesson = 0; // a Koch lesson sent, 0 for the other drills
    bool passed = false; // that lesson passed
};

struct History {
    QList<CopyResult> copies; // oldest first
    QList<SendingResult> sendings; // oldest first
    int cardsDue = 0;
    int cardsLearned = 0;
    QMap<QDate, double> minutesPerDay; // local days, every kind together
    QSet<QDate> finishedDays; // local days whose plan was finished
    QSet<QString> doneToday; // keys of the steps done today
};

enum class StepUnit {
    Minutes, // practice time of the step's exercise kind
    Reviews, // code card reviews
};

// A step of the day's plan: what to practise, for how long, with which
// settings. `exerciseKind` is the kind a page stores when it finishes a
// piece of this step; the step is done once `target` of `unit` has been
// practised since it was started.
struct PlanStep {
    QString key; // stable for the day: "koch", "review", ...
    QString title;
    QString detail; // a sentence a beginner understands
    QString exerciseKind;
    int minutes = 0;
    StepUnit unit = StepUnit::Minutes;
    double target = 0;
    bool done = false;

    // Copy and sending steps: the material and speeds to set up.
    QString material; // "koch", "chars", "words"
    int lesson = 0;
    QStringList characters;
    double characterWpm = 20;
    double effectiveWpm = 10;
    // Set when the effective speed was lowered after repeated failures.
    QString pacingNote;
};

struct PlanOptions {
    int goalMinutes = 15;
    double characterWpm = 20; // the learner's own settings
    double effectiveWpm = 10;
    // Steps whose page the window has; a step kind needing a page that is
    // not there is never offered. Empty: every kind.
    QSet<QString> availableSteps;
};

inline constexpr int kDefaultGoalMinutes = 15;
inline constexpr int kMinGoalMinutes = 5;
inline constexpr int kMaxGoalMinutes = 120;

// Highest Koch lesson passed in copy, 0 for none.
int highestPassedLesson(const History &history);
// The lesson to practise now: the one after the highest passed.
int currentLesson(const History &history);
bool kochCoursePassed(const History &history);
// The Koch lesson to send next: the one after the highest passed in
// sending, but none not yet learned by ear.
int currentSendingLesson(const History &history);

// Gentle pacing: when the two latest Koch exercises both failed the
// lesson being practised, the effective speed to try instead of repeating
// it at the same pace (lower than the speed of the last try, never under
// kSlowestPacedWpm). Nothing when the rule does not apply.
inline constexpr double kPacingStepWpm = 2;
inline constexpr double kSlowestPacedWpm = 4;
std::optional<double> slowerEffectiveWpm(const History &history, int lesson, double settingsEffectiveWpm);

// The learned characters ranked weakest first by their error rate, each
// exercise weighted by its age (a half-life of kWeaknessHalfLifeDays), so
// that a character mastered last week stops counting as weak. Only
// characters with errors; at most `count`.
inline constexpr double kWeaknessHalfLifeDays = 7;
QStringList weakestCharacters(const History &history, const QStringList &among, const QDateTime &now,
                              int count = 5);

// Today's plan: the steps offered from the history, with the goal's
// minutes shared out by the steps' weights, each marked done when its key
// is in history.doneToday. A step already done today stays in the plan
// even when it would no longer be offered (the due cards were reviewed).
QList<PlanStep> buildPlan(const History &history, const QDateTime &now, const PlanOptions &options);

// Whether `progress` (minutes or reviews since the step was started) finishes it.
bool stepFinished(const PlanStep &step, double progress);

// The first step not done, or nothing when the plan is finished.
std::optional<qsizetype> nextStep(const QList<PlanStep> &plan);

// The local calendar day of a moment.
QDate localDay(const QDateTime &at, const QTimeZone &zone = QTimeZone::systemTimeZone());

// Days in a row with a finished plan, ending today, or yesterday while
// today's plan is not finished yet: a day is never lost before it is over.
int streakDays(const QSet<QDate> &finishedDays, const QDate &today);

// The way from the first letter to the air, in the order a learner meets it.
struct Milestone {
    QString key;
    QString title;
    bool reached = false;
    QDateTime reachedAt; // when known
};
QList<Milestone> milestones(const History &history, const QDate &today);
// The first milestone on the path not reached yet.
std::optional<qsizetype> nextMilestone(const QList<Milestone> &path);

// Thresholds of the milestones.
inline constexpr double kCopyMilestoneWpm = 20;
inline constexpr double kCleanSendingWpm = 15;
inline constexpr int kCardsMilestone = 1000;
inline constexpr int kStreakMilestoneDays = 7;

} // namespace vantrel::daily
