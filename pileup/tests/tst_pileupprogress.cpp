// SPDX-License-Identifier: GPL-3.0-or-later
#include "pileupprogress.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::pileup;

// Takes one run from a marked log into a fresh database and back out. checkLog compares two logged
// contacts with the two on air, storePileupRun saves the result, and the test reads it back as a
// history summary, as the stored log text and as an exercise count.
class TstPileupProgress : public QObject {
    Q_OBJECT
private slots:
    void runIsKeptWithItsCheckedLog();
};

void TstPileupProgress::runIsKeptWithItsCheckedLog()
{
    // Declared before the database, so the database is destroyed first and the directory goes
    // last.
    QTemporaryDir dir;
    RecordingNotifier notifier;
    training::ProgressDatabase db(notifier);
    QVERIFY(db.open(dir.filePath(QStringLiteral("progress.sqlite"))));

    const std::vector<CallerRecord> onAir{
        {1, QStringLiteral("BG4XYZ"), QStringLiteral("5NN"), QStringLiteral("123"), true},
        {2, QStringLiteral("JA1ABC"), QStringLiteral("5NN"), QStringLiteral("045"), true}};
    PileupRun run;
    run.activity = Activity::WorldWide;
    run.callers = 3;
    run.startedAt = QDateTime(QDate(2026, 12, 1), QTime(10, 0), Qt::UTC);
    run.durationMs = 10 * 60'000;
    run.onAir = onAir;
    // The first contact counts as good although 599 was logged for a sent 5NN.
    run.report = checkLog({{QStringLiteral("BG4XYZ"), QStringLiteral("599"), QStringLiteral("123"), 1000},
                           {QStringLiteral("JA1ABD"), QStringLiteral("599"), QStringLiteral("45"), 2000}},
                          onAir, run.durationMs);
    const std::optional<qint64> id = storePileupRun(db, run);
    QVERIFY(id);
    QCOMPARE(notifier.messages.size(), 0);

    const QList<PileupHistoryEntry> history = pileupHistory(db);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history[0].activity, QStringLiteral("cqww"));
    QCOMPARE(history[0].qsos, 2);
    QCOMPARE(history[0].good, 1);
    // One good contact in 10 minutes is 6 an hour; counting both logged ones would give 12.
    QCOMPARE(history[0].ratePerHour, 6.0);
    QCOMPARE(history[0].startedAt, run.startedAt);
    // The busted call is kept beside the one that was sent.
    QString log;
    QVERIFY(db.read([&](QSqlQuery &q) {
        q.prepare(QStringLiteral("SELECT checked_log FROM pileup_run WHERE exercise_id = ?"));
        q.addBindValue(*id);
        if (q.exec() && q.next())
            log = q.value(0).toString();
    }));
    // Index 1 is the second contact. If the query fails, log stays empty and this comparison
    // fails.
    QCOMPARE(log.split(u'\n').value(1), QStringLiteral("JA1ABD\t599\t45\tbusted\tJA1ABC\t5NN\t045"));
    QCOMPARE(db.exerciseCounts().value(kPileupKind), 1);
}

QTEST_GUILESS_MAIN(TstPileupProgress)
#include "tst_pileupprogress.moc"
