// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoder.h"
#include "handkeying.h"
#include "koch.h"
#include "kochsending.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "schema.h"
#include "scoring.h"
#include "sendingprogress.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace vantrel::sending;
namespace training = vantrel::training;

// Checks how a Koch sending lesson is made, judged, stored and followed by the next one. Most
// keyed cases go through one helper that turns text into hand-keyed marks, decodes them, diagnoses
// their timing and scores the reading against the lesson text. The judge then needs just the
// accuracy, the diagnostics and the number of characters read, so its limits are also tried on
// made-up counts without any keying. The last test stores such exercises in a database and reads
// the verdicts back, since the highest lesson passed is worked out from that history.
Q_DECLARE_METATYPE(vantrel::sending::HandStyle)

namespace {

// A Koch lesson as the page makes it: `keyedText` keyed by `hand` against
// the lesson text `target`, read back and scored.
SendingExercise sent(int lesson, const QString &target, const QString &keyedText, const HandStyle &hand)
{
    // The seed is fixed, so the same text and hand give the same marks on every run and a row
    // cannot pass or fail by chance.
    QRandomGenerator random(11);
    Decoder decoder;
    for (const Mark &m : keyByHand(keyedText, 15, hand, random))
        decoder.add(m);
    // The last character has no mark after it to close it, so the reading is ended here before
    // text, characters and diagnostics are taken.
    decoder.finish();
    SendingExercise e;
    e.drill = Drill::Koch;
    e.kochLesson = lesson;
    e.keyerWpm = 15;
    e.target = target;
    e.decoded = decoder.text();
    // This count is what the judge measures faults against: one of a kind is forgiven per ten
    // characters read.
    e.decodedCharacters = int(decoder.characters().size());
    e.diagnostics = diagnose(decoder.marks(), decoder.characters());
    // Faults name their characters by position in the decoder's list. The positions are turned
    // into text here because the decoder is gone once this returns. They can index the list
    // directly since no character has been forgotten.
    for (int f = 0; f < kFaultCount; ++f)
        for (qsizetype c : e.diagnostics.faults[std::size_t(f)].characters)
            e.faultSigns[std::size_t(f)] << decoder.characters()[std::size_t(c)].text;
    // The target goes through readBack so that it is compared in the form the decoder writes, not
    // as it was typed.
    e.accuracy = training::scoreCopy(readBack(target), e.decoded).accuracy;
    e.startedAt = QDateTime::currentDateTimeUtc();
    e.durationMs = 30000;
    return e;
}

// Five groups of five, 25 signs in all: each wrong sign costs 4 %, so two wrong would leave 92 %
// and three leave 88 %, either side of the 90 % pass mark.
const QString kLesson3 = QStringLiteral("uuuuu kmurm rukmu mkuur umkru");

} // namespace

class TestKochSending : public QObject {
    Q_OBJECT
private slots:
    void passMarkAndFaultShare_data();
    void passMarkAndFaultShare();
    void keyedLessonsAreJudged_data();
    void keyedLessonsAreJudged();
    void lessonTextStartsWithTheNewest_data();
    void lessonTextStartsWithTheNewest();
    void nextLessonFollowsEarAndPasses_data();
    void nextLessonFollowsEarAndPasses();
    void verdictIsStoredAndReadBack();

private:
    // Holds the database file of the storage test and is deleted with its contents when the test
    // object goes.
    QTemporaryDir m_dir;
    vantrel::RecordingNotifier m_notifier;
};

// The rule at its edges, on made-up counts: 90 % is a pass, and one fault
// of a kind per ten characters is forgiven, the next one is not.
void TestKochSending::passMarkAndFaultShare_data()
{
    QTest::addColumn<double>("accuracy");
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("dashShort");
    QTest::addColumn<int>("wordGapShort");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<int>("habits");
    QTest::newRow("exactly 90 %") << 0.9 << 25 << 0 << 0 << true << 0;
    QTest::newRow("just under 90 %") << 0.8999 << 25 << 0 << 0 << false << 0;
    QTest::newRow("perfect") << 1.0 << 25 << 0 << 0 << true << 0;
    QTest::newRow("one slip in ten") << 1.0 << 10 << 1 << 0 << true << 0;
    QTest::newRow("two slips in ten") << 1.0 << 10 << 2 << 0 << false << 1;
    QTest::newRow("two kinds past their share") << 1.0 << 10 << 2 << 3 << false << 2;
    // Each kind has its own allowance: 2 is within 25 / 10 = 2.5 for both, though the two kinds
    // together make 4.
    QTest::newRow("two slips in twenty-five") << 0.95 << 25 << 2 << 2 << true << 0;
    // With no characters read the lesson fails even at full accuracy and with no habit to name.
    QTest::newRow("nothing read") << 1.0 << 0 << 0 << 0 << false << 0;
}

void TestKochSending::passMarkAndFaultShare()
{
    QFETCH(double, accuracy);
    QFETCH(int, characters);
    QFETCH(int, dashShort);
    QFETCH(int, wordGapShort);
    QFETCH(bool, passed);
    QFETCH(int, habits);
    Diagnostics d;
    d.faults[std::size_t(Fault::DashShort)].count = dashShort;
    d.faults[std::size_t(Fault::WordGapShort)].count = wordGapShort;
    const KochVerdict v = judgeKochSending(accuracy, d, characters);
    QCOMPARE(v.passed(), passed);
    QCOMPARE(v.habits.size(), habits);
    // Picks the two rows where short dashes are past their share. With 25 characters the same
    // count is forgiven and the list is empty, so first() must not be called. In the row with both
    // kinds, the short dash comes first although the word gap has the higher count.
    if (dashShort > 1 && characters == 10)
        QCOMPARE(v.habits.first(), Fault::DashShort);
}

// Real keying through the decoder and the timing diagnosis: what is read
// decides the accuracy, how it was keyed decides the habits.
void TestKochSending::keyedLessonsAreJudged_data()
{
    QTest::addColumn<QString>("keyedText");
    QTest::addColumn<HandStyle>("hand");
    QTest::addColumn<bool>("passed");
    QTest::addColumn<QString>("habit");
    HandStyle steady;
    steady.jitter = 0.05;
    HandStyle shortDashes = steady;
    shortDashes.dash = 2.2;
    QTest::newRow("as shown") << kLesson3 << steady << true << QString();
    QTest::newRow("one wrong sign") << QStringLiteral("uuuuu kmurm rukmu mkuur umkrk") << steady << true
                                    << QString();
    QTest::newRow("three wrong signs")
        << QStringLiteral("uuuuu kmkrm rukmk mkuur umkrk") << steady << false << QString();
    // Dashes of 2.2 dots are still read as dashes, so the text is right and the timing alone fails
    // the lesson.
    QTest::newRow("read right, every dash short")
        << kLesson3 << shortDashes << false << QStringLiteral("dash_short");
    // Twenty of the 25 signs are sent, so what is missing counts against the accuracy as wrong
    // signs do.
    QTest::newRow("a group left out")
        << QStringLiteral("uuuuu kmurm rukmu mkuur") << steady << false << QString();
}

void TestKochSending::keyedLessonsAreJudged()
{
    QFETCH(QString, keyedText);
    QFETCH(HandStyle, hand);
    QFETCH(bool, passed);
    QFETCH(QString, habit);
    const SendingExercise e = sent(3, kLesson3, keyedText, hand);
    const KochVerdict v = judgeKochSending(e.accuracy, e.diagnostics, e.decodedCharacters);
    QCOMPARE(v.passed(), passed);
    QStringList habits;
    for (Fault f : v.habits)
        habits << faultName(f);
    // Comparing the joined names also catches a habit that was not expected, including in rows
    // that fail on accuracy alone.
    QCOMPARE(habits.join(u','), habit);
}

void TestKochSending::lessonTextStartsWithTheNewest_data()
{
    QTest::addColumn<int>("lesson");
    QTest::newRow("first") << 1;
    // The position in the order serves as the lesson number unchanged; the cast matches the int
    // column.
    QTest::newRow("newest is =") << int(training::kochOrder().indexOf(QStringLiteral("=")));
    QTest::newRow("last") << training::lastKochLesson();
}

void TestKochSending::lessonTextStartsWithTheNewest()
{
    QFETCH(int, lesson);
    const QString text = kochSendingText(lesson, 7);
    const QStringList groups = text.split(u' ');
    QCOMPARE(groups.size(), kKochSendingGroups);
    const QString newest = training::kochNewest(lesson);
    QCOMPARE(groups.first(), newest.repeated(kKochSendingGroupLength));
    const QStringList signs = training::kochLesson(lesson);
    for (const QString &group : groups.mid(1)) {
        // Length is counted in signs as the scoring splits them, not in characters of the string.
        const QStringList drawn = training::scoringSigns(group);
        QCOMPARE(drawn.size(), kKochSendingGroupLength);
        for (const QString &sign : drawn)
            QVERIFY2(signs.contains(sign), qPrintable(group));
    }
    // The same lesson and seed must give the same text, and another seed a different one.
    QCOMPARE(kochSendingText(lesson, 7), text);
    QVERIFY(kochSendingText(lesson, 8) != text);
}

void TestKochSending::nextLessonFollowsEarAndPasses_data()
{
    QTest::addColumn<int>("passedInSending");
    QTest::addColumn<int>("learnedByEar");
    QTest::addColumn<int>("next");
    // The rows fit one rule: the lesson after the highest passed, no further than the ear has
    // learned, and at least 1. So 2 passed and 6 learned give 3, while 6 passed and 3 learned give
    // 3.
    QTest::newRow("beginner") << 0 << 0 << 1;
    QTest::newRow("ear ahead") << 2 << 6 << 3;
    QTest::newRow("hand caught up with the ear") << 4 << 4 << 4;
    QTest::newRow("hand ahead of the ear") << 6 << 3 << 3;
    QTest::newRow("course sent through")
        << training::lastKochLesson() << training::lastKochLesson() << training::lastKochLesson();
}

void TestKochSending::nextLessonFollowsEarAndPasses()
{
    QFETCH(int, passedInSending);
    QFETCH(int, learnedByEar);
    QFETCH(int, next);
    QCOMPARE(nextSendingLesson(passedInSending, learnedByEar), next);
}

void TestKochSending::verdictIsStoredAndReadBack()
{
    QVERIFY(m_dir.isValid());
    const QString file = m_dir.filePath(QStringLiteral("koch.sqlite"));
    {
        // A file from before Koch sending, with a copy drill sent.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        // Stops one schema version short of the latest, so opening the file below has to upgrade
        // it before a verdict can be stored.
        QCOMPARE(training::migrateSchema(raw, training::latestSchemaVersion() - 1), QString());
        raw.close();
    }
    // The connection may be removed only after the last QSqlDatabase using it is gone, which is
    // why the block above closes first.
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    training::ProgressDatabase db(m_notifier);
    QVERIFY(db.open(file));
    HandStyle shortDashes;
    shortDashes.dash = 2.2;
    // Carries lesson 3 although it becomes a copy drill; the history must give lesson 0 and no
    // pass for it, however well it was sent.
    SendingExercise copy = sent(3, kLesson3, kLesson3, HandStyle());
    copy.drill = Drill::Copy;
    QVERIFY(storeSendingExercise(db, copy, 600));
    QVERIFY2(storeSendingExercise(db, sent(3, kLesson3, kLesson3, shortDashes), 600),
             qPrintable(m_notifier.messages.value(m_notifier.messages.size() - 1).text));
    QVERIFY(storeSendingExercise(db, sent(3, kLesson3, kLesson3, HandStyle()), 600));
    // No sign matches the target, so lesson 4 is stored as failed.
    QVERIFY(storeSendingExercise(db, sent(4, QStringLiteral("rrrrr"), QStringLiteral("kkkkk"), HandStyle()),
                                 600));

    // Entries are expected in the order they were stored: copy drill, short dashes, good lesson 3,
    // failed lesson 4.
    const QList<SendingHistoryEntry> history = sendingHistory(db);
    QCOMPARE(history.size(), 4);
    QCOMPARE(history[0].drill, Drill::Copy);
    QCOMPARE(history[0].kochLesson, 0);
    QCOMPARE(history[0].passed, false);
    QCOMPARE(history[1].drill, Drill::Koch);
    QCOMPARE(history[1].kochLesson, 3);
    QCOMPARE(history[1].passed, false);
    QCOMPARE(history[2].passed, true);
    QCOMPARE(history[3].kochLesson, 4);
    QCOMPARE(history[3].passed, false);
    // Lesson 4 is in the history but was not passed, so the answer stays at 3.
    QCOMPARE(highestPassedSendingLesson(history), 3);
    // A copy drill sent well is no Koch lesson passed.
    QCOMPARE(highestPassedSendingLesson(history.mid(0, 1)), 0);
}

QTEST_GUILESS_MAIN(TestKochSending)
#include "tst_kochsending.moc"
