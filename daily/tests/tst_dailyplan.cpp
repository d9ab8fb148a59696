// SPDX-License-Identifier: GPL-3.0-or-later
#include "dailyplan.h"
#include "dailystore.h"
#include "koch.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::daily;

namespace {

// Noon on 10 March 2026, UTC: far from midnight in the zones used here.
const QDateTime kNow(QDate(2026, 3, 10), QTime(12, 0), Qt::UTC);

// `accuracy` is a fraction, and `daysAgo` counts back from kNow, so 0 is kNow itself. The
// per-character counts stay empty, so such an exercise names no weak character until withErrors
// adds one.
CopyResult koch(int lesson, double accuracy, int daysAgo = 1, double effectiveWpm = 10)
{
    CopyResult c;
    c.at = kNow.addDays(-daysAgo);
    c.material = QStringLiteral("koch");
    c.lesson = lesson;
    c.characterWpm = 20;
    c.effectiveWpm = effectiveWpm;
    c.accuracy = accuracy;
    c.sentLength = 100;
    return c;
}

// Takes the exercise by value and returns it, so calls can be nested inside a list. Counts of 10
// and 4 mean 4 errors in 10 signs sent; a second call for the same sign replaces the first.
CopyResult withErrors(CopyResult c, const QString &sign, int sent, int errors)
{
    c.perCharacter.insert(sign, {sent, errors});
    return c;
}

// Keeps the plan's order, so comparing the result checks the order of the steps as well as which
// ones are offered.
QStringList keys(const QList<PlanStep> &plan)
{
    QStringList out;
    for (const PlanStep &s : plan)
        out << s.key;
    return out;
}

QStringList reachedKeys(const QList<Milestone> &path)
{
    QStringList out;
    for (const Milestone &m : path) {
        if (m.reached)
            out << m.key;
    }
    return out;
}

// Passes each lesson once, a day apart and oldest first, as History requires: lesson 1 is 39 days
// ago, lesson 3 is 37. From lesson 39 on they all fall on yesterday, so none lies in the future.
History passedThrough(int lesson)
{
    History h;
    for (int l = 1; l <= lesson; ++l)
        h.copies << koch(l, 0.95, 40 - std::min(l, 39));
    return h;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The tests work on hand-built histories and fixed times, except the last, which goes
// through a real database file.
class TestDailyPlan : public QObject {
    Q_OBJECT
private slots:
    void planFromHistory_data();
    void planFromHistory();
    void minutesAddUpToTheGoal_data();
    void minutesAddUpToTheGoal();
    void weakestAreWeightedByRecency();
    void twiceFailedLessonSlowsDown_data();
    void twiceFailedLessonSlowsDown();
    void streak_data();
    void streak();
    void daysAreLocal();
    void milestonePath_data();
    void milestonePath();
    void storedStepsCarryOverIntoThePlan();
};

// A `kochLesson` of 0 marks rows with no open Koch step to check, because it is done or the course
// is over. `doneKeys` must follow the plan's order, not the order in which the steps were done.
void TestDailyPlan::planFromHistory_data()
{
    QTest::addColumn<History>("history");
    QTest::addColumn<QStringList>("availableSteps");
    QTest::addColumn<QStringList>("expectedKeys");
    QTest::addColumn<int>("kochLesson");
    QTest::addColumn<QStringList>("doneKeys");
    QTest::addColumn<int>("sendingLesson"); // the last lesson passed

    QTest::newRow("first day: lesson 1 only")
        << History{} << QStringList{} << QStringList{"koch"} << 1 << QStringList{} << 0;
    {
        // Lesson 3 passed, U copied wrong yesterday: lesson 4 next, a review
        // of U, sending of K M U R.
        History h = passedThrough(3);
        h.copies << withErrors(koch(4, 0.6, 1), QStringLiteral("u"), 10, 4);
        QTest::newRow("course under way")
            << h << QStringList{} << QStringList{"koch", "review", "recognition", "sending"} << 4
            << QStringList{} << 3;
        // A copy, so that `h` stays without due cards for the row after next.
        History cards = h;
        cards.cardsDue = 12;
        QTest::newRow("cards due") << cards << QStringList{}
                                   << QStringList{"koch", "review", "recognition", "sending", "cards"} << 4
                                   << QStringList{} << 3;
        // No cards are due in this history. The cards step appears only because its key is among
        // the steps done today.
        History reviewed = h;
        reviewed.doneToday = {QStringLiteral("cards"), QStringLiteral("koch")};
        QTest::newRow("cards reviewed today stay, done")
            << reviewed << QStringList{} << QStringList{"koch", "review", "recognition", "sending", "cards"}
            << 0 << QStringList{"koch", "cards"} << 3;
        QTest::newRow("a page the window lacks is left out")
            << cards << QStringList{"koch", "review", "cards"} << QStringList{"koch", "review", "cards"} << 4
            << QStringList{} << 3;
    }
    // No errors are recorded here, so there is no review step, and without due cards no cards step
    // either.
    QTest::newRow("course passed: speed and the band instead of lessons")
        << passedThrough(training::lastKochLesson()) << QStringList{}
        << QStringList{"speed", "recognition", "sending", "ladder", "pileup"} << 0 << QStringList{}
        << training::lastKochLesson();
}

void TestDailyPlan::planFromHistory()
{
    QFETCH(History, history);
    QFETCH(QStringList, availableSteps);
    QFETCH(QStringList, expectedKeys);
    QFETCH(int, kochLesson);
    QFETCH(QStringList, doneKeys);
    QFETCH(int, sendingLesson);

    // Only the available steps vary; goal and speeds keep their defaults. A row with an empty list
    // gives an empty set, which offers every kind.
    PlanOptions options;
    options.availableSteps = QSet<QString>(availableSteps.cbegin(), availableSteps.cend());
    const QList<PlanStep> plan = buildPlan(history, kNow, options);
    QCOMPARE(keys(plan), expectedKeys);
    QStringList done;
    for (const PlanStep &s : plan) {
        if (s.done)
            done << s.key;
        // The settings of a done step are not compared, here and in the checks below; such a step
        // is kept for display and its row gives no lesson.
        if (s.key == QLatin1String("koch") && !s.done) {
            QCOMPARE(s.lesson, kochLesson);
            QCOMPARE(s.characters, training::kochLesson(kochLesson));
            QCOMPARE(s.exerciseKind, QStringLiteral("copy"));
        }
        if (s.key == QLatin1String("review") && !s.done)
            QVERIFY(s.characters.contains(QStringLiteral("u")));
        if (s.key == QLatin1String("sending") && !s.done)
            QCOMPARE(s.characters, training::kochLesson(sendingLesson)); // learned, not the new lesson
        // The target may not exceed what is waiting: with 12 cards due, asking for 13 reviews
        // could never be finished.
        if (s.key == QLatin1String("cards") && !s.done) {
            QCOMPARE(s.unit, StepUnit::Reviews);
            QVERIFY(s.target >= 1 && s.target <= history.cardsDue);
        }
    }
    QCOMPARE(done, doneKeys);
    const std::optional<qsizetype> next = nextStep(plan);
    // nextStep must be empty exactly when all steps are done. The rows here each leave at least
    // one open, so they take the second branch.
    if (done.size() == plan.size())
        QVERIFY(!next);
    else
        QVERIFY(next && !plan.at(*next).done);
}

// 17 does not divide evenly among the steps, so the minutes lost in rounding must be handed out
// again. A goal of 1 is raised to 5, which leaves exactly one minute for each of the five steps.
void TestDailyPlan::minutesAddUpToTheGoal_data()
{
    QTest::addColumn<int>("goal");
    QTest::addColumn<int>("expected");
    QTest::newRow("default") << kDefaultGoalMinutes << 15;
    QTest::newRow("odd minutes") << 17 << 17;
    QTest::newRow("long") << 60 << 60;
    QTest::newRow("below the least") << 1 << kMinGoalMinutes;
}

void TestDailyPlan::minutesAddUpToTheGoal()
{
    QFETCH(int, goal);
    QFETCH(int, expected);
    History h = passedThrough(3);
    h.copies << withErrors(koch(4, 0.6), QStringLiteral("u"), 10, 4);
    // Due cards bring in the fifth step, so the minutes are shared among all the kinds offered
    // during the course.
    h.cardsDue = 30;
    PlanOptions options;
    options.goalMinutes = goal;
    const QList<PlanStep> plan = buildPlan(h, kNow, options);
    QCOMPARE(plan.size(), 5);
    int total = 0;
    for (const PlanStep &s : plan) {
        QVERIFY2(s.minutes >= 1, qPrintable(s.key));
        total += s.minutes;
    }
    QCOMPARE(total, expected);
    // The lesson gets the largest share.
    QVERIFY(plan.first().minutes >= plan.at(1).minutes);
}

void TestDailyPlan::weakestAreWeightedByRecency()
{
    // K was bad a month ago and clean since; M is a little wrong today.
    // Counted flat, K would be the weaker.
    History h;
    // With a half-life of 7 days, an exercise 30 days old weighs about 0.05. K then has about 0.26
    // errors in 10.5 signs, or 2.4 %, against 10 % for M. Counted flat, K would have 5 in 20, or
    // 25 %.
    h.copies << withErrors(koch(1, 0.5, 30), QStringLiteral("k"), 10, 5);
    h.copies << withErrors(koch(1, 0.95, 0), QStringLiteral("k"), 10, 0);
    // Added to the exercise just appended, so M's error and K's clean run share one date and the
    // same weight.
    h.copies.last().perCharacter.insert(QStringLiteral("m"), {10, 1});
    h.copies << withErrors(koch(1, 0.95, 0), QStringLiteral("r"), 10, 0);
    const QStringList among = training::kochLesson(5);
    // R was sent without errors, so it is left out instead of ranking last, and the list is
    // shorter than the default count of 5.
    QCOMPARE(weakestCharacters(h, among, kNow), (QStringList{"m", "k"}));
    QCOMPARE(weakestCharacters(h, among, kNow, 1), QStringList{"m"});
    // Characters outside the learned ones are not reviewed.
    QCOMPARE(weakestCharacters(h, QStringList{"r", "s"}, kNow), QStringList{});
}

void TestDailyPlan::twiceFailedLessonSlowsDown_data()
{
    QTest::addColumn<QList<CopyResult>>("copies");
    QTest::addColumn<double>("settingsEffective");
    QTest::addColumn<double>("expected"); // 0: no change

    // Both tries ran at 10, and one pacing step of 2 below that is 8.
    QTest::newRow("failed twice") << QList<CopyResult>{koch(1, 0.95, 5), koch(2, 0.7, 2), koch(2, 0.8, 1)}
                                  << 10.0 << 8.0;
    QTest::newRow("failed once") << QList<CopyResult>{koch(1, 0.95, 5), koch(2, 0.7, 1)} << 10.0 << 0.0;
    // The two latest exercises are a pass of lesson 2 and one failure of lesson 3, so the lesson
    // now practised has failed only once.
    QTest::newRow("fail, pass, fail")
        << QList<CopyResult>{koch(2, 0.7, 3), koch(2, 0.95, 2), koch(3, 0.6, 1)} << 10.0 << 0.0;
    // The step is taken from the last try, at 8, and not from the settings, which are still 10: 8
    // - 2 = 6.
    QTest::newRow("still failing when slower: slower again")
        << QList<CopyResult>{koch(1, 0.95, 5), koch(2, 0.7, 3, 10), koch(2, 0.7, 2, 10), koch(2, 0.75, 1, 8)}
        << 10.0 << 6.0;
    // The tries ran at 12, but the learner has since set 7. The lower of the two is the base, so 7
    // - 2 = 5 and not 10.
    QTest::newRow("settings already slower count")
        << QList<CopyResult>{koch(1, 0.95, 5), koch(2, 0.7, 2, 12), koch(2, 0.7, 1, 12)} << 7.0 << 5.0;
    // The last try already ran at kSlowestPacedWpm, so there is no lower speed to offer and no
    // pacing note.
    QTest::newRow("never below the slowest")
        << QList<CopyResult>{koch(1, 0.95, 5), koch(2, 0.7, 2, 4), koch(2, 0.7, 1, 4)} << 10.0 << 0.0;
    // The newest exercise is a very poor one of another material. It must neither count as a
    // failure of the lesson nor push the two Koch failures out of view.
    CopyResult words = koch(0, 0.2, 0);
    words.material = QStringLiteral("words");
    QTest::newRow("other material between does not hide it")
        << QList<CopyResult>{koch(1, 0.95, 5), koch(2, 0.7, 2), koch(2, 0.7, 1), words} << 10.0 << 8.0;
}

void TestDailyPlan::twiceFailedLessonSlowsDown()
{
    QFETCH(QList<CopyResult>, copies);
    QFETCH(double, settingsEffective);
    QFETCH(double, expected);
    History h;
    h.copies = copies;
    PlanOptions options;
    options.effectiveWpm = settingsEffective;
    const QList<PlanStep> plan = buildPlan(h, kNow, options);
    QVERIFY(!plan.isEmpty());
    // The lesson leads the plan while the course is under way; the key check below guards that
    // assumption before the speeds are compared.
    const PlanStep &lesson = plan.first();
    QCOMPARE(lesson.key, QStringLiteral("koch"));
    if (expected > 0) {
        QCOMPARE(lesson.effectiveWpm, expected);
        QVERIFY(!lesson.pacingNote.isEmpty());
        // The learner must be told the speed actually set up. arg() formats 8.0 as "8", so the
        // text holds no decimals.
        QVERIFY(lesson.detail.contains(QStringLiteral("有效速度 %1 WPM").arg(expected)));
    } else {
        QCOMPARE(lesson.effectiveWpm, settingsEffective);
        QVERIFY(lesson.pacingNote.isEmpty());
    }
    QCOMPARE(lesson.characterWpm, 20.0); // the sound of the characters stays
}

void TestDailyPlan::streak_data()
{
    QTest::addColumn<QList<int>>("finishedDaysAgo");
    QTest::addColumn<int>("expected");
    QTest::newRow("nothing") << QList<int>{} << 0;
    QTest::newRow("today only") << QList<int>{0} << 1;
    QTest::newRow("three days to today") << QList<int>{0, 1, 2} << 3;
    QTest::newRow("today not yet finished keeps yesterday's") << QList<int>{1, 2, 3} << 3;
    // The last finished day is two days back, so neither today nor yesterday can carry the streak.
    QTest::newRow("yesterday missed") << QList<int>{2, 3, 4} << 0;
    // Today and yesterday count; the missing day 2 stops the count, and the three days before it
    // add nothing.
    QTest::newRow("a gap ends it") << QList<int>{0, 1, 3, 4, 5} << 2;
}

void TestDailyPlan::streak()
{
    QFETCH(QList<int>, finishedDaysAgo);
    QFETCH(int, expected);
    const QDate today(2026, 3, 1); // the days before cross a month end
    QSet<QDate> days;
    for (int ago : finishedDaysAgo)
        days.insert(today.addDays(-ago));
    QCOMPARE(streakDays(days, today), expected);
}

void TestDailyPlan::daysAreLocal()
{
    // 23:30 UTC on 1 March is already 2 March in Beijing and still 1 March
    // in New York (UTC-5).
    const QDateTime late(QDate(2026, 3, 1), QTime(23, 30), Qt::UTC);
    // Fixed offsets from UTC need no time zone data on the machine and have no daylight saving to
    // shift the dates.
    const QTimeZone beijing = QTimeZone(8 * 3600);
    const QTimeZone newYork = QTimeZone(-5 * 3600);
    QCOMPARE(localDay(late, beijing), QDate(2026, 3, 2));
    QCOMPARE(localDay(late, newYork), QDate(2026, 3, 1));

    // A plan finished at 23:50 local counts for that day: ten minutes later
    // the streak still holds, a day later without practice it is gone.
    const QDateTime finishedAt(QDate(2026, 3, 1), QTime(15, 50), Qt::UTC); // 23:50 in Beijing
    // In Beijing these are 1 March and 28 February, two days in a row across the month end.
    const QSet<QDate> finished{localDay(finishedAt, beijing), localDay(finishedAt.addDays(-1), beijing)};
    // 600 seconds later it is midnight, 2 March, in Beijing. That day is not finished yet, so the
    // count starts from 1 March and gives 2.
    QCOMPARE(streakDays(finished, localDay(finishedAt.addSecs(600), beijing)), 2);
    // Now it is 3 March with 2 March unfinished, so there is nothing left to count from.
    QCOMPARE(streakDays(finished, localDay(finishedAt.addSecs(600 + 86400), beijing)), 0);
}

void TestDailyPlan::milestonePath_data()
{
    QTest::addColumn<History>("history");
    QTest::addColumn<QStringList>("reached");
    QTest::addColumn<QString>("next");

    QTest::newRow("beginner") << History{} << QStringList{} << QStringLiteral("first-lesson");
    QTest::newRow("first lesson") << passedThrough(1) << QStringList{"first-lesson"}
                                  << QStringLiteral("streak");
    {
        History h = passedThrough(20);
        // The seven days lie 10 to 16 days back. The current streak is long over, but a milestone
        // once reached stays reached.
        for (int d = 0; d < kStreakMilestoneDays; ++d)
            h.finishedDays.insert(kNow.date().addDays(-10 - d));
        QTest::newRow("a week's streak, half the course")
            << h << QStringList{"first-lesson", "streak", "koch-half"} << QStringLiteral("koch-complete");
        // Taking out day 13 leaves two runs of three days, 10 to 12 and 14 to 16. Six finished
        // days in all do not make a week in a row.
        History gap = h;
        gap.finishedDays.remove(kNow.date().addDays(-13));
        QTest::newRow("a streak with a gap is no week's streak")
            << gap << QStringList{"first-lesson", "koch-half"} << QStringLiteral("streak");
    }
    {
        History h = passedThrough(training::lastKochLesson());
        // Each of these exercises misses just one condition, which shows that a clean sending
        // needs all three at once. Good values from different exercises must not be combined.
        h.sendings << SendingResult{kNow.addDays(-3), 1.0, 16, 1} // a timing fault
                   << SendingResult{kNow.addDays(-2), 0.9, 16, 0} // a wrong character
                   << SendingResult{kNow.addDays(-1), 1.0, 13, 0}; // too slow
        QTest::newRow("course done, sending not clean yet")
            << h << QStringList{"first-lesson", "koch-half", "koch-complete"} << QStringLiteral("streak");
        // The first exercise to meet everything together: full accuracy, no faults and 15.2 WPM
        // against the threshold of 15.
        h.sendings << SendingResult{kNow, 1.0, 15.2, 0};
        // An effective speed of 20 is exactly the copy threshold. The Koch exercises also had
        // characters at 20 but an effective speed of 10, and the row above shows that this does
        // not reach the milestone.
        CopyResult fast = koch(0, 0.9, 0, 20);
        fast.material = QStringLiteral("words");
        h.copies << fast;
        h.cardsLearned = kCardsMilestone;
        QTest::newRow("all but the streak") << h << QStringList{"first-lesson",  "koch-half", "koch-complete",
                                                                "sending-clean", "copy-fast", "cards"}
                                            << QStringLiteral("streak");
    }
}

void TestDailyPlan::milestonePath()
{
    QFETCH(History, history);
    QFETCH(QStringList, reached);
    QFETCH(QString, next);
    const QList<Milestone> path = milestones(history, kNow.date());
    QCOMPARE(reachedKeys(path), reached);
    const std::optional<qsizetype> n = nextMilestone(path);
    // Each row leaves at least one milestone open, so there must be a next one.
    QVERIFY(n);
    QCOMPARE(path.at(*n).key, next);
    for (const Milestone &m : path) {
        // The history holds only the number of learned cards and no date for them, so the cards
        // milestone cannot say when it was reached.
        if (m.reached && m.key != QLatin1String("cards"))
            QVERIFY2(m.reachedAt.isValid() && m.reachedAt <= kNow, qPrintable(m.key));
    }
}

// Goes through the whole cycle on a real file: store an exercise, load the history, build the
// plan, measure progress, mark the steps and load again.
void TestDailyPlan::storedStepsCarryOverIntoThePlan()
{
    // The directory and the notifier are declared before the database, so they are destroyed after
    // it.
    QTemporaryDir dir;
    RecordingNotifier notifier;
    training::ProgressDatabase db(notifier);
    QVERIFY(db.open(dir.filePath(QStringLiteral("progress.sqlite"))));

    const QTimeZone beijing = QTimeZone(8 * 3600);
    training::ExerciseRecord passedLesson;
    passedLesson.startedAt = kNow.addDays(-1);
    passedLesson.durationMs = 120000;
    passedLesson.material = QStringLiteral("koch");
    passedLesson.lesson = 1;
    passedLesson.accuracy = 0.96;
    passedLesson.sentLength = 50;
    passedLesson.perCharacter.insert(QStringLiteral("m"), {25, 2});
    QVERIFY(db.addExercise(passedLesson));

    History h = loadHistory(db, kNow, beijing);
    QCOMPARE(h.copies.size(), 1);
    QCOMPARE(h.copies.first().perCharacter.value(QStringLiteral("m")).errors, 2);
    QList<PlanStep> plan = buildPlan(h, kNow, PlanOptions{});
    // The two errors on M are enough for a review step, and with no cards stored the plan has four
    // steps.
    QCOMPARE(keys(plan), (QStringList{"koch", "review", "recognition", "sending"}));
    QCOMPARE(plan.first().lesson, 2);

    // Practice since the step started counts; before it does not.
    const QDateTime stepStart = kNow.addSecs(-600);
    training::ExerciseRecord lesson2 = passedLesson;
    lesson2.startedAt = kNow.addSecs(-300);
    // As long as the step asks for, so this one exercise finishes it. Only the start and the
    // stored duration count, so it does not matter whether it would run past kNow.
    lesson2.durationMs = qint64(plan.first().minutes) * 60000;
    lesson2.lesson = 2;
    QVERIFY(db.addExercise(lesson2));
    const double progress = progressSince(db, plan.first(), stepStart);
    QCOMPARE(progress, double(plan.first().minutes));
    QVERIFY(stepFinished(plan.first(), progress));
    // Measured from kNow, both exercises began too early, so the progress is 0.
    QVERIFY(!stepFinished(plan.first(), progressSince(db, plan.first(), kNow)));

    const QDate today = localDay(kNow, beijing);
    QVERIFY(markStepDone(db, today, QStringLiteral("koch"), false, kNow));
    // A History is a snapshot and does not follow later writes, so it is loaded again after steps
    // are marked.
    h = loadHistory(db, kNow, beijing);
    QCOMPARE(h.doneToday, QSet<QString>{QStringLiteral("koch")});
    QVERIFY(h.finishedDays.isEmpty());
    plan = buildPlan(h, kNow, PlanOptions{});
    // Lesson 2 has been practised by now, but the mark comes from the stored key "koch" and not
    // from the exercise.
    QVERIFY(plan.first().done);
    QCOMPARE(plan.at(*nextStep(plan)).key, plan.at(1).key);

    QVERIFY(markStepDone(db, today, QStringLiteral("review"), false, kNow));
    QVERIFY(markStepDone(db, today, QStringLiteral("recognition"), false, kNow));
    // Only the last of the four steps passes true, and that is what records the day as finished.
    QVERIFY(markStepDone(db, today, QStringLiteral("sending"), true, kNow));
    h = loadHistory(db, kNow, beijing);
    QCOMPARE(h.finishedDays, QSet<QDate>{today});
    QCOMPARE(streakDays(h.finishedDays, today), 1);
    QVERIFY(!nextStep(buildPlan(h, kNow, PlanOptions{})));
    // The next local day starts with nothing done.
    QVERIFY(loadHistory(db, kNow.addDays(1), beijing).doneToday.isEmpty());
    // Nothing in the whole run, from opening the file to the last load, may have raised a message
    // for the user.
    QVERIFY(notifier.messages.isEmpty());
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestDailyPlan)
#include "tst_dailyplan.moc"
