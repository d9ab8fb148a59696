// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder.h"
#include "handkeying.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "schema.h"
#include "sendingprogress.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel::sending;
namespace training = vantrel::training;

namespace {

// An exercise as the page makes it: `text` keyed by `hand` and read back.
SendingExercise keyed(Drill drill, const QString &target, const QString &text, const HandStyle &hand)
{
    // A new generator with a fixed seed for each call keys the same text and hand the same way on
    // every run, whichever tests ran before.
    QRandomGenerator random(3);
    Decoder decoder;
    for (const Mark &m : keyByHand(text, 18, hand, random))
        decoder.add(m);
    decoder.finish();
    SendingExercise e;
    e.drill = drill;
    e.mode = KeyerMode::IambicB;
    e.keyerWpm = 18;
    e.target = target;
    e.decoded = decoder.text();
    e.diagnostics = diagnose(decoder.marks(), decoder.characters());
    // A fault holds its characters as indexes into this decoder's list, which is gone after the
    // return, so their texts are copied out here. Both arrays run in fault order: faultSigns[f]
    // belongs to faults[f].
    for (int f = 0; f < kFaultCount; ++f)
        for (qsizetype c : e.diagnostics.faults[std::size_t(f)].characters)
            e.faultSigns[std::size_t(f)] << decoder.characters()[std::size_t(c)].text;
    e.startedAt = QDateTime::currentDateTimeUtc();
    e.durationMs = 20000;
    return e;
}

} // namespace

class TestSendingProgress : public QObject {
    Q_OBJECT
private slots:
    // A failed check here makes Qt Test skip the test functions, none of which could open its file
    // without the directory.
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void storesAndReadsBack();
    void oneTransactionPerExercise();
    void olderFileGainsTheSendingTables();
    void anAttemptStoredAgainReplacesItsRows();

private:
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
    vantrel::RecordingNotifier m_notifier;
};

void TestSendingProgress::storesAndReadsBack()
{
    training::ProgressDatabase db(m_notifier);
    QVERIFY(db.open(path("a.sqlite")));
    HandStyle shortDashes;
    // A dash of 2.2 dots instead of the standard 3 is short enough to be faulted but still read as
    // a dash, which the check on the decoded text confirms.
    shortDashes.dash = 2.2;
    // The target's prosign is the code the learner keys: "<AR>" read as "+".
    const SendingExercise copy =
        keyed(Drill::Copy, QStringLiteral("CQ <AR>"), QStringLiteral("cq +"), shortDashes);
    QCOMPARE(copy.decoded, QStringLiteral("cq +"));
    QVERIFY(storeSendingExercise(db, copy, 700));
    const SendingExercise free = keyed(Drill::Free, QString(), QStringLiteral("paris paris"), HandStyle());
    QVERIFY(storeSendingExercise(db, free, 700));

    const QList<SendingHistoryEntry> history = sendingHistory(db);
    QCOMPARE(history.size(), 2);
    QCOMPARE(history[0].drill, Drill::Copy);
    QCOMPARE(history[0].accuracy, 1.0);
    QCOMPARE(history[0].faults.value(QStringLiteral("dash_short")),
             copy.diagnostics.fault(Fault::DashShort).count);
    // value() gives 0 for a missing key, so the comparison above would also hold if no fault had
    // been found or stored.
    QVERIFY(history[0].faults.value(QStringLiteral("dash_short")) > 0);
    // The ratio is measured from the keyed marks, so a margin is allowed: it passes between 2.0
    // and 2.4.
    QVERIFY(qAbs(history[0].dashDotRatio - 2.2) < 0.2);
    QCOMPARE(history[1].drill, Drill::Free);
    // With an empty target there is nothing to compare with; -1 marks that in the history, as the
    // empty field does in the export.
    QCOMPARE(history[1].accuracy, -1.0);
    QCOMPARE(history[1].timingScore, 100);
    QVERIFY(history[1].faults.isEmpty());

    // Sending counts as practice and history, never as copy practice.
    QCOMPARE(db.exercises(kSendingKind).size(), 2);
    QCOMPARE(db.exercises().size(), 0);
    // Exported with its timing score; free sending has no accuracy.
    const QStringList lines = db.historyCsv().split(QStringLiteral("\r\n"));
    // Columns are found by name, so their order does not matter. A missing column gives index -1
    // and an empty value, which alone would satisfy the free row's accuracy check; the copy row's
    // 1.0000 proves that the column exists.
    const QStringList header = lines[0].split(u',');
    const QStringList freeRow = lines[2].split(u',');
    QCOMPARE(freeRow.value(header.indexOf(QStringLiteral("kind"))), kSendingKind);
    QCOMPARE(freeRow.value(header.indexOf(QStringLiteral("timing_score"))), QStringLiteral("100"));
    QCOMPARE(freeRow.value(header.indexOf(QStringLiteral("accuracy"))), QString());
    QCOMPARE(lines[1].split(u',').value(header.indexOf(QStringLiteral("accuracy"))),
             QStringLiteral("1.0000"));
    db.read([&](QSqlQuery &q) {
        QVERIFY(q.exec(QStringLiteral("SELECT characters FROM sending_fault WHERE fault = 'dash_short'")));
        QVERIFY(q.next());
        // c, q and + each contain a dash, so all three are listed, in one row and separated by
        // spaces.
        QCOMPARE(q.value(0).toString(), QStringLiteral("c q +"));
    });
}

void TestSendingProgress::oneTransactionPerExercise()
{
    training::ProgressDatabase db(m_notifier);
    QVERIFY(db.open(path("b.sqlite")));
    QVERIFY(db.write([](QSqlQuery &q) { return q.exec(QStringLiteral("DROP TABLE sending_fault")); }));
    // The faults cannot be written, so nothing of the exercise is kept.
    HandStyle shortDashes;
    // t, n and x each contain a dash, so short dashes give at least one fault row to write, and
    // that write is what must fail.
    shortDashes.dash = 2.2;
    // The notifier is shared by the tests, so only the increase is checked: one message for the
    // failed store.
    const qsizetype messages = m_notifier.messages.size();
    QVERIFY(
        !storeSendingExercise(db, keyed(Drill::Free, QString(), QStringLiteral("tnx"), shortDashes), 600));
    QCOMPARE(m_notifier.messages.size(), messages + 1);
    QCOMPARE(db.exercises(kSendingKind).size(), 0);
    db.read([&](QSqlQuery &q) {
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sending_exercise")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    });
}

void TestSendingProgress::olderFileGainsTheSendingTables()
{
    const QString file = path("c.sqlite");
    {
        // A file from before sending practice, with one copy exercise.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        // Builds the tables only as far as schema 2 and reports success as an empty string;
        // db.open() below has to do the rest.
        QCOMPARE(training::migrateSchema(raw, 2), QString());
        QSqlQuery q(raw);
        QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO exercise (kind, started_at, duration_ms, material, character_wpm, effective_wpm,"
            " frequency_hz, sent_text, copied_text, sent_count, distance, accuracy)"
            " VALUES ('copy', '2026-12-01T10:00:00.000Z', 60000, 'koch', 20, 10, 600, 'kmr', 'kmr', 3, 0, "
            "1)")));
        raw.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, hence the
    // block above that ends their lives first.
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    training::ProgressDatabase db(m_notifier);
    QVERIFY(db.open(file));
    QCOMPARE(db.exercises().size(), 1);
    QVERIFY(storeSendingExercise(
        db, keyed(Drill::Echo, QStringLiteral("fb"), QStringLiteral("fb"), HandStyle()), 600));
    QCOMPARE(sendingHistory(db).size(), 1);
    QCOMPARE(sendingHistory(db).first().accuracy, 1.0);
}

// An attempt is stored once it has a score and again as it goes on: one
// exercise, with the rows of its latest state only.
void TestSendingProgress::anAttemptStoredAgainReplacesItsRows()
{
    training::ProgressDatabase db(m_notifier);
    QVERIFY(db.open(path("d.sqlite")));
    HandStyle shortDashes;
    shortDashes.dash = 2.2;
    const SendingExercise early = keyed(Drill::Free, QString(), QStringLiteral("tnx"), shortDashes);
    const std::optional<qint64> id = storeSendingExercise(db, early, 600);
    QVERIFY(id);
    // Without fault rows from the first store, finding none at the end would prove nothing.
    QVERIFY(sendingHistory(db).first().faults.value(QStringLiteral("dash_short")) > 0);
    const SendingExercise later = keyed(Drill::Free, QString(), QStringLiteral("tnx fb"), HandStyle());
    QCOMPARE(storeSendingExercise(db, later, 600, *id), id);

    const QList<SendingHistoryEntry> history = sendingHistory(db);
    QCOMPARE(history.size(), 1);
    QCOMPARE(history.first().id, *id);
    QCOMPARE(history.first().timingScore, later.diagnostics.score());
    QVERIFY(history.first().faults.isEmpty());
    QCOMPARE(db.exercises(kSendingKind).first().copiedText, QStringLiteral("tnx fb"));
    // The tables are counted directly, since rows left behind from the first store might not show
    // through sendingHistory().
    db.read([&](QSqlQuery &q) {
        QVERIFY(q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM sending_exercise),"
                                      " (SELECT COUNT(*) FROM sending_fault)")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toInt(), 0);
    });
}

QTEST_GUILESS_MAIN(TestSendingProgress)
#include "tst_sendingprogress.moc"
