// SPDX-License-Identifier: GPL-3.0-or-later
// The progress file: what is stored comes back, older files are brought up
// to date, a write is all or nothing even when the program dies inside it,
// and a damaged file is kept aside untouched while a fresh one is started.

#include "progressdatabase.h"
#include "recordingnotifier.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using namespace vantrel::training;

namespace {

ExerciseRecord sampleExercise(const QString &sent, const QString &copied, int minute = 0)
{
    ExerciseRecord e;
    e.startedAt = QDateTime(QDate(2026, 12, 1), QTime(9, minute), Qt::UTC);
    e.durationMs = 60000;
    e.material = QStringLiteral("koch");
    e.lesson = 2;
    e.characterWpm = 20;
    e.effectiveWpm = 10;
    e.sentText = sent;
    e.copiedText = copied;
    e.setScore(scoreCopy(sent, copied));
    return e;
}

QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Child process: stores one exercise, then dies inside the next write.
int crashWhileWriting(const QString &path)
{
    vantrel::SilentNotifier quiet;
    ProgressDatabase db(quiet);
    if (!db.open(path) || !db.addExercise(sampleExercise(QStringLiteral("kmkm"), QStringLiteral("kmkm"))))
        return 3;
    db.write([](QSqlQuery &q) {
        q.exec(QStringLiteral("INSERT INTO exercise (kind, started_at, duration_ms, material, character_wpm,"
                              " effective_wpm, frequency_hz, sent_text, copied_text, sent_count, distance,"
                              " accuracy) VALUES ('copy', '2026-12-01T10:00:00Z', 1, 'koch', 20, 20, 600,"
                              " 'x', 'x', 1, 0, 1)"));
        std::_Exit(9);
        return true;
    });
    return 4;
}

} // namespace

class TestProgressDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void storesAndReadsBack()
    {
        vantrel::RecordingNotifier notifier;
        const QString file = path("round-trip/progress.sqlite");
        {
            ProgressDatabase db(notifier);
            QVERIFY(db.open(file));
            QVERIFY(db.addExercise(sampleExercise(QStringLiteral("sese"), QStringLiteral("hese"), 0)));
            QVERIFY(db.addExercise(sampleExercise(QStringLiteral("sss"), QStringLiteral("shs"), 1)));
        }
        ProgressDatabase db(notifier);
        QVERIFY(db.open(file));
        const QList<ExerciseRecord> list = db.exercises();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].sentText, QStringLiteral("sese"));
        QCOMPARE(list[0].copiedText, QStringLiteral("hese"));
        QCOMPARE(list[0].accuracy, 0.75);
        QCOMPARE(list[0].lesson, 2);
        QCOMPARE(list[0].effectiveWpm, 10.0);
        QCOMPARE(list[0].startedAt, QDateTime(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC));
        QCOMPARE(list[1].distance, 1);

        // Totals over all exercises, and over the most recent one only.
        QCOMPARE(db.signTotals().value(QStringLiteral("s")), (CharacterCount{5, 2}));
        QCOMPARE(db.signTotals(QStringLiteral("copy"), 1).value(QStringLiteral("s")), (CharacterCount{3, 1}));
        QVERIFY(db.signTotals(QStringLiteral("sending")).isEmpty());
        QCOMPARE(db.minutesPerDay().value(list[0].startedAt.toLocalTime().date()), 2.0);
        QVERIFY(notifier.messages.isEmpty());
    }

    void bringsAnOlderFileUpToDate()
    {
        const QString file = path("old/progress.sqlite");
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(file);
            QVERIFY(old.open());
            QCOMPARE(migrateSchema(old, 1), QString());
            QCOMPARE(schemaVersionOf(old), 1);
            QSqlQuery q(old);
            QVERIFY(q.exec(QStringLiteral(
                "INSERT INTO exercise (kind, started_at, duration_ms, material, lesson, character_wpm,"
                " effective_wpm, frequency_hz, sent_text, copied_text, sent_count, distance, accuracy)"
                " VALUES ('copy', '2026-11-30T08:00:00.000Z', 60000, 'koch', 1, 20, 15, 600, 'km', 'km',"
                " 2, 0, 1)")));
            old.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("old"));

        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(db.open(file));
        QVERIFY(notifier.messages.isEmpty());
        QVERIFY(db.read([](QSqlQuery &q) {
            q.exec(QStringLiteral("PRAGMA user_version"));
            q.next();
            QCOMPARE(q.value(0).toInt(), latestSchemaVersion());
        }));
        QCOMPARE(db.exercises().size(), 1);
        QCOMPARE(db.exercises().first().effectiveWpm, 15.0);
        // The step that came later works on the old file.
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("paris"), QStringLiteral("pahis"))));
        int confusions = 0;
        db.read([&](QSqlQuery &q) {
            q.exec(QStringLiteral("SELECT count FROM exercise_confusion WHERE sent = 'r' AND copied = 'h'"));
            if (q.next())
                confusions = q.value(0).toInt();
        });
        QCOMPARE(confusions, 1);
    }

    void aFailedWriteLeavesNothingBehind()
    {
        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(db.open(path("rollback/progress.sqlite")));
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("km"), QStringLiteral("km"))));
        // Given up by the caller after a statement that worked: undone, and
        // nothing to tell.
        bool deleted = false;
        QVERIFY(!db.write([&](QSqlQuery &q) {
            deleted = q.exec(QStringLiteral("DELETE FROM exercise"));
            return false;
        }));
        QVERIFY(deleted);
        QVERIFY(notifier.messages.isEmpty());
        // A statement that fails half-way: undone, and the user hears of it.
        QVERIFY(!db.write([](QSqlQuery &q) {
            return q.exec(QStringLiteral("DELETE FROM exercise_sign"))
                && q.exec(QStringLiteral("INSERT INTO nowhere VALUES (1)"));
        }));
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(db.exercises().size(), 1);
        QCOMPARE(db.signTotals().value(QStringLiteral("k")), (CharacterCount{1, 0}));
    }

    void aCrashInsideAWriteKeepsEarlierExercises()
    {
        const QString file = path("crash/progress.sqlite");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--crash-writer"), file});
        child.start();
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 9);

        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(db.open(file));
        QVERIFY(notifier.messages.isEmpty());
        const QList<ExerciseRecord> list = db.exercises();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().sentText, QStringLiteral("kmkm"));
        QCOMPARE(db.signTotals().value(QStringLiteral("k")), (CharacterCount{2, 0}));
    }

    void keepsADamagedFileAside_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("not a database") << 0;
        QTest::newRow("header overwritten") << 1;
        QTest::newRow("a page overwritten") << 2;
    }
    void keepsADamagedFileAside()
    {
        QFETCH(int, damage);
        const QString file = path("damaged-%1/progress.sqlite").arg(damage);
        {
            vantrel::SilentNotifier quiet;
            ProgressDatabase db(quiet);
            QVERIFY(db.open(file));
            for (int i = 0; i < 200; ++i)
                QVERIFY(db.addExercise(sampleExercise(QString(200, u'k'), QString(190, u'k'), i % 60)));
            db.write([](QSqlQuery &q) { return q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); });
        }
        QByteArray bytes = readBytes(file);
        QVERIFY(bytes.size() > 8 * 4096);
        if (damage == 0)
            bytes = QByteArray("these are my notes, not a database\n").repeated(100);
        else if (damage == 1)
            bytes.replace(0, 100, QByteArray(100, '\xff'));
        else
            bytes.replace(3 * 4096, 4096, QByteArray(4096, '\x5a'));
        writeBytes(file, bytes);

        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(db.open(file));
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(!db.setAsidePath().isEmpty());
        QVERIFY(notifier.messages.first().text.contains(QDir::toNativeSeparators(db.setAsidePath())));
        QCOMPARE(readBytes(db.setAsidePath()), bytes);
        QVERIFY(db.exercises().isEmpty());
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("km"), QStringLiteral("km"))));
        QCOMPARE(db.exercises().size(), 1);
    }

    void leavesAFileOfANewerVersionAlone()
    {
        const QString file = path("newer/progress.sqlite");
        {
            vantrel::SilentNotifier quiet;
            ProgressDatabase db(quiet);
            QVERIFY(db.open(file));
            db.write([](QSqlQuery &q) { return q.exec(QStringLiteral("PRAGMA user_version = 999")); });
        }
        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(!db.open(file));
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(db.setAsidePath().isEmpty());
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(!db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))));
    }

    void exportsTheHistoryAsCsv()
    {
        vantrel::SilentNotifier quiet;
        ProgressDatabase db(quiet);
        QVERIFY(db.open(path("csv/progress.sqlite")));
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("=k,m"), QStringLiteral("k\"m\nx"))));
        const QStringList lines = db.historyCsv().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3); // header, one row, the empty text after the last break
        QVERIFY(lines[0].startsWith(QStringLiteral("id,kind,started_at,")));
        // A text a spreadsheet would run as a formula stays text; quotes and
        // line breaks are quoted.
        QVERIFY(lines[1].endsWith(QStringLiteral(",\"'=k,m\",\"k\"\"m\nx\"")));
        QVERIFY(lines[1].contains(QStringLiteral(",koch,2,20,10,600,")));
    }
};

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--crash-writer") == 0) {
        QCoreApplication app(argc, argv);
        return crashWhileWriting(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestProgressDatabase test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_progressdatabase.moc"
