// SPDX-License-Identifier: GPL-3.0-or-later
// Telegram drills in the progress file: both scores, the groups and the
// characters missed come back, count as practice and go into the export.
#include "codetable.h"
#include "drillprogress.h"
#include "progressdatabase.h"
#include "recordingnotifier.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vantrel;
using namespace vantrel::telegram;

namespace {

// Scores two drills, stores them and reads them back three ways from one database: as drill
// history, as plain exercise records and as CSV lines. The helper computes the scores from the
// texts passed in, so the expected figures can be worked out by hand from each call. The first
// drill is faultless apart from a character without a code; the second holds the mistakes that the
// accuracy and missed-character checks rely on.
DrillResult scoredDrill(const QString &text, const QString &copied, const QString &translated, int minute)
{
    static const CodeTable table = CodeTable::fromText(u"一0001中0022文2429电7193码4316");
    DrillResult d;
    d.material = QStringLiteral("own");
    d.groups = encodeTelegram(text, table);
    d.copied = copied;
    d.translated = translated;
    // Both scores compare against d.groups, so the text must be encoded before this point.
    d.copy = scoreCopiedGroups(d.groups, copied);
    d.translation = scoreTranslation(d.groups, translated);
    // The two speeds differ so that the effectiveWpm check below can tell which one was stored.
    d.keying.speed = morse::Speed{18, 12};
    d.startedAt = QDateTime(QDate(2026, 12, 3), QTime(20, minute), Qt::UTC);
    // 1.5 minutes a drill, so the two together make the 3.0 minutes checked below.
    d.durationMs = 90000;
    return d;
}

} // namespace

class TestDrillProgress : public QObject {
    Q_OBJECT
private slots:
    void storedDrillsComeBackAndAreExported()
    {
        // Declared ahead of the database so that it is destroyed after it: the file is closed
        // before its directory is removed.
        QTemporaryDir dir;
        RecordingNotifier notifier;
        training::ProgressDatabase db(notifier);
        QVERIFY(db.open(dir.filePath(QStringLiteral("progress.sqlite"))));
        // 罕 has no code: left out of the groups keyed.
        QVERIFY(storeTelegramDrill(db,
                                   scoredDrill(QStringLiteral("中文罕电码"),
                                               QStringLiteral("0022 2429 7193 4316"),
                                               QStringLiteral("中文电码"), 0),
                                   650));
        QVERIFY(storeTelegramDrill(db,
                                   scoredDrill(QStringLiteral("中文电码"), QStringLiteral("0022 2428 7193"),
                                               QStringLiteral("中电马"), 5),
                                   650));
        QVERIFY(notifier.messages.isEmpty());

        const QList<DrillHistoryEntry> history = telegramDrillHistory(db);
        QCOMPARE(history.size(), 2);
        // Five characters went in, but only the four with a code count.
        QCOMPARE(history[0].groups, 4);
        QCOMPARE(history[0].copyAccuracy, 1.0);
        QCOMPARE(history[0].translationAccuracy, 1.0);
        QVERIFY(history[0].missed.isEmpty());
        QCOMPARE(history[1].copyAccuracy, 1 - 5.0 / 16); // one digit wrong, a group of four left out
        // Aligned with 中文电码, the translation 中电马 leaves out 文 and has 马 for 码: two edits in four
        // characters. 电 still counts as right although it moved up a place.
        QCOMPARE(history[1].translationAccuracy, 0.5);
        QCOMPARE(history[1].missed, (QStringList{QStringLiteral("文"), QStringLiteral("码")}));

        const QList<training::ExerciseRecord> stored = db.exercises(kTelegramDrillKind);
        QCOMPARE(stored.size(), 2);
        // The sent text is the keyed digit groups, not the Chinese characters.
        QCOMPARE(stored[1].sentText, QStringLiteral("0022 2429 7193 4316"));
        QCOMPARE(stored[1].effectiveWpm, 12.0);
        // The drills start five minutes apart in UTC, so the day is looked up by the local date of
        // the first.
        QCOMPARE(db.minutesPerDay().value(stored[0].startedAt.toLocalTime().date()), 3.0);

        const QStringList lines = db.historyCsv().split(QStringLiteral("\r\n"));
        const QStringList header = lines[0].split(u',');
        const QStringList last = lines[2].split(u',');
        // Columns are found by name, so reordering them does not matter. A missing column gives
        // index -1, for which value() returns an empty string, and the comparison fails without
        // reading out of range.
        QCOMPARE(last.value(header.indexOf(QStringLiteral("kind"))), kTelegramDrillKind);
        // 1 - 5/16, written with four decimals.
        QCOMPARE(last.value(header.indexOf(QStringLiteral("accuracy"))), QStringLiteral("0.6875"));
        QCOMPARE(last.value(header.indexOf(QStringLiteral("translation_accuracy"))),
                 QStringLiteral("0.5000"));
        QCOMPARE(last.value(header.indexOf(QStringLiteral("missed"))), QStringLiteral("文 码"));
        QCOMPARE(last.value(header.indexOf(QStringLiteral("translated_text"))), QStringLiteral("中电马"));
    }
};

QTEST_GUILESS_MAIN(TestDrillProgress)
#include "tst_drillprogress.moc"
