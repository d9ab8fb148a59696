// SPDX-License-Identifier: GPL-3.0-or-later
// Which character comes next in instant recognition, on a fake clock, and
// when a tone ended from the sound engine's reports.

#include "progressdatabase.h"
#include "recognition.h"
#include "recognitionstore.h"
#include "recordingnotifier.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel::recognition;

class TestRecognition : public QObject {
    Q_OBJECT
private slots:
    void schedule_data();
    void schedule();
    void newestFirstAndEveryoneEarly();
    void toneEnd_data();
    void toneEnd();
    void runsAreStoredWithTheirReactionTimes();
};

void TestRecognition::schedule_data()
{
    QTest::addColumn<QStringList>("characters");
    QTest::addColumn<QStringList>("slow");
    QTest::addColumn<QStringList>("wrong");

    const QStringList lesson{"k", "m", "u", "r", "e", "s"};
    QTest::newRow("all fast") << lesson << QStringList{} << QStringList{};
    QTest::newRow("one slow") << lesson << QStringList{"u"} << QStringList{};
    QTest::newRow("one wrong") << lesson << QStringList{} << QStringList{"r"};
    QTest::newRow("slow and wrong") << lesson << QStringList{"k"} << QStringList{"s"};
    QTest::newRow("three characters, one wrong")
        << QStringList{"k", "m", "u"} << QStringList{} << QStringList{"m"};
}

// Two seconds a character for 60 characters: a wrong one comes back after
// one other, a slow one more often than any fast one, and never the same
// character twice in a row.
void TestRecognition::schedule()
{
    QFETCH(QStringList, characters);
    QFETCH(QStringList, slow);
    QFETCH(QStringList, wrong);
    Scheduler scheduler(characters);
    QMap<QString, int> asked;
    QStringList order;
    double now = 0;
    for (int trial = 0; trial < 60; ++trial, now += 2000) {
        const QString c = scheduler.next();
        QVERIFY(characters.contains(c));
        if (!order.isEmpty())
            QVERIFY2(order.last() != c, qPrintable(order.join(u' ')));
        if (order.size() >= 2 && wrong.contains(order.at(order.size() - 2)))
            QVERIFY2(c == order.at(order.size() - 2), qPrintable(order.join(u' ')));
        order << c;
        ++asked[c];
        const Answer a = wrong.contains(c) ? Answer::Wrong : slow.contains(c) ? Answer::Slow : Answer::Fast;
        scheduler.answered(c, a, a == Answer::Slow ? 1500 : 400, now);
    }
    const auto fastest = [&] {
        int most = 0;
        for (const QString &c : characters) {
            if (!slow.contains(c) && !wrong.contains(c))
                most = std::max(most, asked.value(c));
        }
        return most;
    }();
    for (const QString &c : slow + wrong)
        QVERIFY2(asked.value(c) > fastest, qPrintable(order.join(u' ')));
    for (const QString &c : wrong)
        QCOMPARE(scheduler.stats().value(c).correct, 0);
    for (const QString &c : slow) {
        QCOMPARE(scheduler.stats().value(c).correct, asked.value(c));
        QCOMPARE(scheduler.stats().value(c).meanReactionMs(), 1500.0);
    }
}

void TestRecognition::newestFirstAndEveryoneEarly()
{
    // The newest character of a lesson is last in its list: asked first,
    // and every character is heard in the first round.
    Scheduler scheduler({"k", "m", "u", "r"});
    QStringList first;
    for (int i = 0; i < 4; ++i) {
        first << scheduler.next();
        scheduler.answered(first.last(), Answer::Fast, 300, i * 2000);
    }
    QCOMPARE(first, (QStringList{"r", "u", "m", "k"}));
    // Right and quick again: each wait is twice the last.
    const double before = scheduler.dueAt(QStringLiteral("k")) - 6000;
    scheduler.answered(QStringLiteral("k"), Answer::Fast, 300, 20000);
    QCOMPARE(scheduler.dueAt(QStringLiteral("k")) - 20000, 2 * before);
    QVERIFY(Scheduler({}).next().isEmpty());
}

void TestRecognition::toneEnd_data()
{
    QTest::addColumn<QList<PlayedAt>>("reports");
    QTest::addColumn<double>("expected");
    // 48 kHz; the tone ends at sample 48000. The true end is at 1000 ms on
    // the event clock in each row.
    QTest::newRow("a report at the end") << QList<PlayedAt>{{500, 24000}, {1000, 48000}} << 1000.0;
    QTest::newRow("a late report, carried back")
        << QList<PlayedAt>{{900, 43200}, {1130, 54240}} << 1000.0; // 100 ms before, 130 ms after
    QTest::newRow("only reports before the end") << QList<PlayedAt>{{400, 19200}, {950, 45600}} << 1000.0;
    // The player holds its count at the end of the piece: a report of
    // 48000 at 1180 ms only says the tone had ended by then.
    QTest::newRow("a count held at the end")
        << QList<PlayedAt>{{700, 33600}, {1180, 48000}, {1400, 48000}} << 1000.0;
    QTest::newRow("only counts held at the end") << QList<PlayedAt>{{1000, 48000}, {1300, 48000}} << 1000.0;
    QTest::newRow("the nearest wins over a stale one")
        << QList<PlayedAt>{{200, 0}, {1020, 48960}} << 1000.0; // the first was before the start
}

void TestRecognition::toneEnd()
{
    QFETCH(QList<PlayedAt>, reports);
    QFETCH(double, expected);
    const std::optional<double> end = toneEndTime(reports, 48000, 48000);
    QVERIFY(end);
    QCOMPARE(*end, expected);
    QVERIFY(!toneEndTime({}, 48000, 48000));
}

void TestRecognition::runsAreStoredWithTheirReactionTimes()
{
    QTemporaryDir dir;
    vantrel::RecordingNotifier notifier;
    vantrel::training::ProgressDatabase db(notifier);
    QVERIFY(db.open(dir.filePath(QStringLiteral("progress.sqlite"))));
    const QDateTime start(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    RecognitionRun first;
    first.startedAt = start;
    first.durationMs = 60000;
    first.lesson = 2;
    first.asked = QStringLiteral("kmuk");
    first.answered = QStringLiteral("kmmk");
    first.stats.insert(QStringLiteral("k"), {2, 2, 900});
    first.stats.insert(QStringLiteral("m"), {1, 1, 600});
    first.stats.insert(QStringLiteral("u"), {1, 0, 0});
    QVERIFY(storeRecognition(db, first));
    RecognitionRun second = first;
    second.startedAt = start.addDays(1);
    second.stats = {{QStringLiteral("k"), {1, 1, 300}}};
    QVERIFY(storeRecognition(db, second));

    const QMap<QString, CharacterStats> all = reactionTotals(db);
    QCOMPARE(all.value(QStringLiteral("k")).asked, 3);
    QCOMPARE(all.value(QStringLiteral("k")).meanReactionMs(), 400.0);
    QCOMPARE(all.value(QStringLiteral("u")).correct, 0);
    // Only the latest run.
    QCOMPARE(reactionTotals(db, 1).keys(), QStringList{QStringLiteral("k")});
    // As an exercise it counts like any other: time, and a wrong U.
    const QList<vantrel::training::ExerciseRecord> stored = db.exercises(kRecognitionKind);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.first().accuracy, 0.75);
    QCOMPARE(db.signTotals(kRecognitionKind).value(QStringLiteral("u")).errors, 1);
    QVERIFY(notifier.messages.isEmpty());
}

QTEST_GUILESS_MAIN(TestRecognition)
#include "tst_recognition.moc"
