// SPDX-License-Identifier: GPL-3.0-or-later
// The call-sign ladder: how the speed moves, what a call scores, a run from
// start to end, and runs kept in the progress file.

#include "ladder.h"
#include "ladderstore.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel::ladder;

// Checks call scoring, speed changes, settings bounds and stored runs by comparing them with
// numbers worked out by hand. The first three tests are table-driven: Qt Test runs the slot once
// for each row that its _data partner adds, and the slot fetches the columns by name. The run test
// then drives one Ladder through a whole session, each step starting from the speed the last one
// left. The storage test plays finished ladders into a temporary database and reads them back
// through the summary, per-call and exercise queries, so its expected scores rest on the same
// speed and points rules.
class TestLadder : public QObject {
    Q_OBJECT
private slots:
    void speedRule_data()
    {
        QTest::addColumn<double>("wpm");
        QTest::addColumn<bool>("right");
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<double>("next");
        QTest::newRow("right: 5 % up") << 20.0 << true << false << 21.0;
        // The step down divides by 1.05 rather than taking 5 % off: 21 / 1.05 = 20, whereas 21 ×
        // 0.95 would give 19.95. A right and a wrong copy therefore cancel out.
        QTest::newRow("wrong: back down by the same step") << 21.0 << false << false << 20.0;
        QTest::newRow("right after a repeat stays") << 20.0 << true << true << 20.0;
        QTest::newRow("wrong after a repeat falls") << 21.0 << false << true << 20.0;
        // 39 × 1.05 = 40.95, which the range cuts to 40.
        QTest::newRow("capped at the top of the range") << 39.0 << true << false << 40.0;
        // 15.5 / 1.05 is about 14.76, which the range lifts to 15.
        QTest::newRow("held at the bottom of the range") << 15.5 << false << false << 15.0;
    }
    void speedRule()
    {
        QFETCH(double, wpm);
        QFETCH(bool, right);
        QFETCH(bool, repeated);
        QFETCH(double, next);
        LadderSettings range;
        range.lowestWpm = 15;
        range.highestWpm = 40;
        QCOMPARE(nextSpeed(wpm, right, repeated, range), next);
    }

    void points_data()
    {
        QTest::addColumn<double>("wpm");
        QTest::addColumn<int>("signs");
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<int>("points");
        QTest::newRow("right: signs times speed") << 20.0 << 6 << 0 << false << 120;
        QTest::newRow("longer call scores more") << 20.0 << 8 << 0 << false << 160;
        QTest::newRow("faster call scores more") << 30.0 << 6 << 0 << false << 180;
        // Errors come off the signs before the speed multiplies: 20 × (6 − 2) = 80.
        QTest::newRow("each error costs the speed") << 20.0 << 6 << 2 << false << 80;
        // 20 × (4 − 7) would be −60; more errors than signs must not take points from the run.
        QTest::newRow("never below zero") << 20.0 << 4 << 7 << false << 0;
        QTest::newRow("keyed again: nothing") << 20.0 << 6 << 0 << true << 0;
        // 21.55 × 5 = 107.75, rounded to the nearest whole point.
        QTest::newRow("rounded") << 21.55 << 5 << 0 << false << 108;
    }
    void points()
    {
        QFETCH(double, wpm);
        QFETCH(int, signs);
        QFETCH(int, distance);
        QFETCH(bool, repeated);
        QFETCH(int, points);
        QCOMPARE(callPoints(wpm, signs, distance, repeated), points);
    }

    void settingsBounds_data()
    {
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::addColumn<double>("wantStart");
        QTest::addColumn<double>("wantLowest");
        QTest::addColumn<double>("wantHighest");
        QTest::newRow("as given") << 25.0 << 10.0 << 50.0 << 25.0 << 10.0 << 50.0;
        QTest::newRow("start below 15") << 8.0 << 5.0 << 30.0 << 15.0 << 5.0 << 30.0;
        QTest::newRow("start above 60, range beyond keying") << 70.0 << 1.0 << 90.0 << 60.0 << 5.0 << 60.0;
        // The start wins over the range: the lowest comes down from 35 to 30 and the highest goes
        // up from 20 to 30.
        QTest::newRow("range that leaves the start out") << 30.0 << 35.0 << 20.0 << 30.0 << 30.0 << 30.0;
        QTest::newRow("not a number") << qQNaN() << qQNaN() << qQNaN() << 15.0 << 5.0 << 15.0;
    }
    void settingsBounds()
    {
        QFETCH(double, start);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        const LadderSettings s = LadderSettings{start, lowest, highest, 50}.normalized();
        // QTEST fetches the named column itself, so the expected values need no QFETCH.
        QTEST(s.startWpm, "wantStart");
        QTEST(s.lowestWpm, "wantLowest");
        QTEST(s.highestWpm, "wantHighest");
    }

    // A short run: the speed follows the copies, the score adds up, case and
    // blanks in the copy do not count, and the run ends after its calls.
    void run()
    {
        Ladder ladder(LadderSettings{20, 10, 60, 4});
        QCOMPARE(ladder.speed(), 20.0);
        const CallResult first = ladder.submit("BG1ABC", " bg1 abc ");
        QVERIFY(first.right);
        QCOMPARE(first.points, 120);
        QCOMPARE(ladder.speed(), 21.0);

        const CallResult second = ladder.submit("JA1XYZ", "JA1XZ");
        QVERIFY(!second.right);
        QCOMPARE(second.distance, 1);
        QCOMPARE(second.points, 105); // 21 WPM × (6 − 1)
        QCOMPARE(second.alignment.size(), 6);
        // Index 4 is the Y left out of the copy; the Z after it still lines up with its own sign.
        QCOMPARE(second.alignment.at(4).kind, vantrel::training::AlignKind::Missed);
        QCOMPARE(ladder.speed(), 20.0);

        ladder.repeat();
        const CallResult third = ladder.submit("K1AB", "K1AB");
        QVERIFY(third.right && third.repeated);
        QCOMPARE(third.points, 0);
        QCOMPARE(ladder.speed(), 20.0);
        // A repeat counts for one call: submitting clears it, or the next call would score nothing
        // too.
        QVERIFY(!ladder.repeated());

        QCOMPARE(ladder.submit("DL1ABC/P", "").points, 0);
        QVERIFY(ladder.finished());
        QCOMPARE(ladder.callsLeft(), 0);
        // 120 + 105 + 0 + 0.
        QCOMPARE(ladder.score(), 225);
        // The top speed counts calls copied right: the call at 21 WPM was wrong, so 20 stands.
        QCOMPARE(ladder.topSpeed(), 20.0);
        QCOMPARE(ladder.callsRight(), 2);
        // A submit after the end returns an empty result and adds nothing to the four kept.
        QVERIFY(ladder.submit("W1AW", "W1AW").sent.isEmpty());
        QCOMPARE(ladder.results().size(), 4);
    }

    void storedRuns()
    {
        // Declared before the database, the directory and the notifier are destroyed after it.
        QTemporaryDir dir;
        vantrel::RecordingNotifier notifier;
        vantrel::training::ProgressDatabase db(notifier);
        QVERIFY(db.open(dir.filePath("progress.sqlite")));

        const auto runOf = [](const QList<std::pair<QString, QString>> &copies, int day) {
            // The run is as long as the list of copies, so each ladder is finished when its
            // results are taken.
            Ladder ladder(LadderSettings{25, 10, 60, int(copies.size())});
            for (const auto &[sent, copied] : copies)
                ladder.submit(sent, copied);
            LadderRun run;
            run.startedAt = QDateTime(QDate(2026, 12, day), QTime(8, 0), Qt::UTC);
            run.durationMs = 60000;
            run.settings = ladder.settings();
            run.calls = ladder.results();
            return run;
        };
        const LadderRun low = runOf({{"BG1ABC", "BG1ABD"}, {"JA1XYZ", ""}}, 1);
        const LadderRun high = runOf({{"BG1ABC", "BG1ABC"}, {"JA1XYZ", "JA1XYZ"}}, 2);
        const LadderRun tie = runOf({{"BG1ABC", "BG1ABC"}, {"JA1XYZ", "JA1XYZ"}}, 3);
        // A run without calls is refused, and the empty notifier at the end shows that this raises
        // no message.
        QVERIFY(!saveRun(db, LadderRun{}));
        const std::optional<qint64> lowId = saveRun(db, low);
        const std::optional<qint64> highId = saveRun(db, high);
        const std::optional<qint64> tieId = saveRun(db, tie);
        QVERIFY(lowId && highId && tieId);

        const QList<RunSummary> best = bestRuns(db, 2);
        QCOMPARE(best.size(), 2);
        QCOMPARE(best.at(0).id, *highId); // the earlier of two equal scores first
        QCOMPARE(best.at(1).id, *tieId);
        // 150 for the first call, then 26.25 × 6 = 157.5, rounded to 158: 308 in all. Rounding is
        // done for each call, not on the sum.
        QCOMPARE(best.at(0).score, 25 * 6 + qRound(26.25 * 6));
        QCOMPARE(best.at(0).topWpm, 26.25);
        QCOMPARE(best.at(0).callsRight, 2);
        QCOMPARE(best.at(0).callsTotal, 2);
        QCOMPARE(best.at(0).startedAt, high.startedAt);

        const QList<RunSummary> all = allRuns(db);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.first().id, *lowId);
        // 25 × (6 − 1) = 125 for the first call and nothing for the empty copy.
        QCOMPARE(all.first().score, 125);
        // No call was copied right, so there is no top speed.
        QCOMPARE(all.first().topWpm, 0.0);

        const QList<CallResult> calls = runCalls(db, *lowId);
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).copied, QStringLiteral("BG1ABD"));
        QCOMPARE(calls.at(0).distance, 1);
        QCOMPARE(calls.at(1).copied, QString());
        // Each call keeps the speed it was sent at: the first was wrong, so the second went out
        // one step down.
        QCOMPARE(calls.at(1).wpm, 25 / 1.05);

        const QList<vantrel::training::ExerciseRecord> exercises = db.exercises(kLadderKind);
        QCOMPARE(exercises.size(), 3);
        QCOMPARE(exercises.first().sentText, QStringLiteral("BG1ABC JA1XYZ"));
        // An empty copy is stored as a dash, which keeps the copied words paired with the sent
        // ones.
        QCOMPARE(exercises.first().copiedText, QStringLiteral("BG1ABD -"));
        QVERIFY(notifier.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLadder)
#include "tst_ladder.moc"
