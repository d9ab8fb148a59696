// SPDX-License-Identifier: GPL-3.0-or-later
// The progress file: what is stored comes back, older files are brought up
// to date (also by several programs at once), a write is all or nothing even
// when the program dies inside it, a damaged file is kept aside untouched
// while a fresh one is started but a locked or unreadable one is left alone,
// the main file alone holds everything once closed, and a backup restores
// only when it is whole.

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

#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <climits>
#include <cstdlib>
#include <unistd.h>

using namespace vantrel::training;

namespace {

// Runs ProgressDatabase against real SQLite files. A typical case fills a file through one
// ProgressDatabase, spoils or locks it through raw bytes or a second connection, opens it again
// with a RecordingNotifier, and checks the rows, the files in the folder and the messages. Where
// another process is needed, the test program starts itself with a switch that main passes to one
// of the child functions. The cases share one temporary folder and keep apart by using different
// names in it. Raw connections are named, and their handles and queries must be gone before the
// name is removed.
ExerciseRecord sampleExercise(const QString &sent, const QString &copied, int minute = 0)
{
    ExerciseRecord e;
    // The minute sets the order in time between exercises. It must stay below 60 to be a valid
    // time, which is why the long loops pass i % 60.
    e.startedAt = QDateTime(QDate(2026, 12, 1), QTime(9, minute), Qt::UTC);
    e.durationMs = 60000;
    e.material = QStringLiteral("koch");
    e.lesson = 2;
    e.characterWpm = 20;
    e.effectiveWpm = 10;
    e.sentText = sent;
    e.copiedText = copied;
    // The score is worked out from the two texts, so expected figures can be read off them: "sese"
    // copied as "hese" has one of four signs wrong and gives 0.75.
    e.setScore(scoreCopy(sent, copied));
    return e;
}

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY returns from this helper only. The failure is recorded, but the calling test runs on to
// its next line.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Counts through a connection of its own, so the figure does not depend on the class under test. A
// result of -1 means the file or the table could not be read, which keeps it apart from a table
// with 0 rows.
int countRows(const QString &file, const QString &table = QStringLiteral("exercise"))
{
    int rows = -1;
    {
        // The inner block destroys the handle and the query before removeDatabase is called.
        // Otherwise Qt warns that the connection is still in use, and init turns that warning into
        // a failure.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        raw.setDatabaseName(file);
        // Read-only, so that counting neither creates a missing file nor changes an existing one.
        raw.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (raw.open()) {
            QSqlQuery q(raw);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next())
                rows = q.value(0).toInt();
        }
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return rows;
}

// Hidden files are listed too, so a comparison with a single name also shows that no journal or
// set-aside copy was left. Subfolders do not appear.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Child process: opens the file and stores one exercise; 0 when both worked.
// It says "ready" and waits for a line on standard input first, so that
// several children open the file at the same moment.
int openAndAdd(const QString &path)
{
    {
        QTextStream out(stdout);
        // Qt::endl flushes the stream. Without that the word could stay in the buffer while the
        // parent waits for it and this process waits for the parent.
        out << "ready" << Qt::endl;
    }
    QTextStream(stdin).readLine();
    vantrel::RecordingNotifier notifier;
    ProgressDatabase db(notifier);
    const bool ok =
        db.open(path) && db.addExercise(sampleExercise(QStringLiteral("km"), QStringLiteral("km")));
    // The parent prints standard error when the exit code is not 0, so the reason shows up in the
    // test's own output.
    for (const vantrel::Message &m : notifier.messages)
        QTextStream(stderr) << m.text << '\n';
    return ok ? 0 : 2;
}

// Child process (run as another user): tries the file and says what came of
// it on standard output: "closed", or "read-only N" with the exercises read.
int openOnly(const QString &path)
{
    vantrel::RecordingNotifier notifier;
    ProgressDatabase db(notifier);
    QTextStream out(stdout);
    // "read-only" takes two things: the database says so, and an attempt to store is refused. A
    // file that opens but fails either of them is reported as "writable".
    if (!db.open(path))
        out << "closed\n";
    else if (db.isReadOnly() && !db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))))
        out << "read-only " << db.exercises().size() << '\n';
    else
        out << "writable\n";
    for (const vantrel::Message &m : notifier.messages)
        out << m.text << '\n';
    // The outcome is in the text, so the exit code is 0 in all three cases. Another code means
    // that the child did not get this far.
    return 0;
}

// Child process: stores one exercise, then dies inside the next write.
int crashWhileWriting(const QString &path)
{
    // The exit code tells how far the child came: 3 when the first exercise could not be stored, 9
    // when it died inside the write as planned, 4 when write returned after all.
    vantrel::SilentNotifier quiet;
    ProgressDatabase db(quiet);
    if (!db.open(path) || !db.addExercise(sampleExercise(QStringLiteral("kmkm"), QStringLiteral("kmkm"))))
        return 3;
    db.write([](QSqlQuery &q) {
        q.exec(QStringLiteral("INSERT INTO exercise (kind, started_at, duration_ms, material, character_wpm,"
                              " effective_wpm, frequency_hz, sent_text, copied_text, sent_count, distance,"
                              " accuracy) VALUES ('copy', '2026-12-01T10:00:00Z', 1, 'koch', 20, 20, 600,"
                              " 'x', 'x', 1, 0, 1)"));
        // _Exit runs no destructors and no exit handlers, so nothing gets the chance to commit,
        // roll back or close the file. The insert has been carried out, but the callback has not
        // returned.
        std::_Exit(9);
        return true;
    });
    return 4;
}

} // namespace

// The folder and everything in it are deleted together with the test object, so every path handed
// out by the helper is good only for this run.
class TestProgressDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Another user must be able to reach the files of the permission test.
        QVERIFY(QFile::setPermissions(m_dir.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                          | QFile::ReadOther | QFile::ExeOther | QFile::ReadGroup
                                          | QFile::ExeGroup));
    }
    // A connection removed while still in use is a fault of the code.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use"))); }

    void storesAndReadsBack()
    {
        vantrel::RecordingNotifier notifier;
        // The folder does not exist yet. This case, like several others, relies on open to create
        // it.
        const QString file = path("round-trip/progress.sqlite");
        {
            ProgressDatabase db(notifier);
            QVERIFY(db.open(file));
            QVERIFY(db.addExercise(sampleExercise(QStringLiteral("sese"), QStringLiteral("hese"), 0)));
            QVERIFY(db.addExercise(sampleExercise(QStringLiteral("sss"), QStringLiteral("shs"), 1)));
        }
        // The first ProgressDatabase is gone at the end of the block above, so what is read from
        // here on has to come from the file.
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
        // The limit of 1 keeps the newest exercise only: "sss" copied as "shs" has three s with
        // one missed. Together with "sese", where one of two was missed, the full total is five
        // and two.
        QCOMPARE(db.signTotals(QStringLiteral("copy"), 1).value(QStringLiteral("s")), (CharacterCount{3, 1}));
        QVERIFY(db.signTotals(QStringLiteral("sending")).isEmpty());
        // Days are counted in local time although the start is stored in UTC, so the lookup
        // converts first. Two exercises of 60000 ms make 2.0 minutes.
        QCOMPARE(db.minutesPerDay().value(list[0].startedAt.toLocalTime().date()), 2.0);
        QVERIFY(notifier.messages.isEmpty());
    }

    void bringsAnOlderFileUpToDate()
    {
        const QString file = path("old/progress.sqlite");
        // SQLite creates a missing file but not a missing folder, and this file is first opened by
        // a raw connection.
        QDir().mkpath(QFileInfo(file).absolutePath());
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
            old.setDatabaseName(file);
            QVERIFY(old.open());
            // The second argument stops the migration at version 1. An empty string means that it
            // went well.
            QCOMPARE(migrateSchema(old, 1), QString());
            QCOMPARE(schemaVersionOf(old), std::optional<int>(1));
            QSqlQuery q(old);
            // The speed of 15 differs from the 10 that sampleExercise uses, so reading back 15.0
            // later shows that this very row survived the migration.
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
        // user_version is the number SQLite keeps in the file's header for the application; here
        // it holds the schema version.
        QVERIFY(db.read([](QSqlQuery &q) {
            q.exec(QStringLiteral("PRAGMA user_version"));
            q.next();
            QCOMPARE(q.value(0).toInt(), latestSchemaVersion());
        }));
        QCOMPARE(db.exercises().size(), 1);
        QCOMPARE(db.exercises().first().effectiveWpm, 15.0);
        // The step that came later works on the old file.
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("paris"), QStringLiteral("pahis"))));
        // "paris" copied as "pahis" mistakes r for h once. The count starts at 0, so a row that is
        // not found fails the comparison as well.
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
        // A callback that returns false makes write undo everything. The flag shows that the
        // DELETE did run, so the row found at the end was brought back and not merely left in
        // place.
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
        // Only the failed statement was reported. The count would be 2 if giving up on purpose had
        // been told as well.
        QCOMPARE(notifier.messages.size(), 1);
        QCOMPARE(db.exercises().size(), 1);
        // The DELETE on exercise_sign had succeeded before the INSERT failed, so finding the k of
        // "km" here shows that the first half was undone too.
        QCOMPARE(db.signTotals().value(QStringLiteral("k")), (CharacterCount{1, 0}));
    }

    void aCrashInsideAWriteKeepsEarlierExercises()
    {
        const QString file = path("crash/progress.sqlite");
        QDir().mkpath(QFileInfo(file).absolutePath());
        QProcess child;
        // The child is this same program. The switch in its arguments makes main run the crash
        // function in place of the tests.
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--crash-writer"), file});
        child.start();
        QVERIFY(child.waitForFinished(60000));
        // Only 9 shows that the child died in the middle of the write. With 3 or 4 the checks
        // below would say nothing about a crash.
        QCOMPARE(child.exitCode(), 9);

        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(db.open(file));
        QVERIFY(notifier.messages.isEmpty());
        const QList<ExerciseRecord> list = db.exercises();
        // The row with the text x was inserted but never committed, so only the exercise stored
        // before it may be there.
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().sentText, QStringLiteral("kmkm"));
        QCOMPARE(db.signTotals().value(QStringLiteral("k")), (CharacterCount{2, 0}));
    }

    void keepsADamagedFileAside_data()
    {
        QTest::addColumn<int>("damage");
        QTest::newRow("not a database") << 0;
        // The first 100 bytes of a SQLite file are its header, and this row replaces exactly
        // those.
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
            // The texts alone come to 200 times 390 characters, 78000 bytes, which makes the file
            // well over the 32768 bytes asked for below.
            for (int i = 0; i < 200; ++i)
                QVERIFY(db.addExercise(sampleExercise(QString(200, u'k'), QString(190, u'k'), i % 60)));
            db.write([](QSqlQuery &q) { return q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")); });
        }
        QByteArray bytes = readBytes(file);
        // The third kind of damage overwrites bytes 12288 to 16383. The file has to reach beyond
        // them, or the replacement would add to its end and not hit existing data.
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
        // Opening succeeds although the file is damaged, because a fresh one takes its place. The
        // single message is how the user learns of it.
        QVERIFY(db.open(file));
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(!db.setAsidePath().isEmpty());
        QVERIFY(notifier.messages.first().text.contains(QDir::toNativeSeparators(db.setAsidePath())));
        // The copy is compared byte for byte with what was written, so any attempt at repair on
        // the way would show.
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
            // 999 is set to lie above the latest version this program knows, as if a later program
            // had written the file.
            db.write([](QSqlQuery &q) { return q.exec(QStringLiteral("PRAGMA user_version = 999")); });
        }
        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(!db.open(file));
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY(db.setAsidePath().isEmpty());
        QVERIFY(QFileInfo::exists(file));
        // After a refused open the object can still be used, but storing fails and does not create
        // a file.
        QVERIFY(!db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))));
    }

    void theMainFileAloneHoldsEverythingAfterClose()
    {
        const QString file = path("closed/progress.sqlite");
        vantrel::SilentNotifier quiet;
        ProgressDatabase db(quiet);
        QVERIFY(db.open(file));
        // Another program has the file open, so SQLite would not fold the
        // journal back into the file by itself.
        QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        other.setDatabaseName(file);
        QVERIFY(other.open());
        for (int i = 0; i < 100; ++i)
            QVERIFY(db.addExercise(sampleExercise(QString(100, u'k'), QString(100, u'm'), i % 60)));
        // A journal with content shows that the case is real: part of the data is still outside
        // the main file when close is called.
        QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);
        db.close();
        other.close();
        // The handle lives in the function's own scope, so it is emptied by hand. Without this,
        // removeDatabase would find the connection still in use.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));

        const QString copy = path("closed-copy/progress.sqlite");
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // Only the main file is copied. Rows that were still in the journal would be missing from
        // the count.
        QVERIFY(QFile::copy(file, copy));
        QCOMPARE(countRows(copy), 100);
        // One row for each different sign sent in an exercise: 100 exercises that send nothing but
        // k give 100 rows.
        QCOMPARE(countRows(copy, QStringLiteral("exercise_sign")), 100);

        // Closed by its last user, the file is left without any journal.
        QVERIFY(db.open(file));
        db.close();
        QCOMPARE(filesIn(QFileInfo(file).absolutePath()), QStringList{QStringLiteral("progress.sqlite")});
    }

    void aLockedFileIsWaitedForAndLeftAlone()
    {
        const QString file = path("locked/progress.sqlite");
        {
            vantrel::SilentNotifier quiet;
            ProgressDatabase db(quiet);
            QVERIFY(db.open(file));
            QVERIFY(db.addExercise(sampleExercise(QStringLiteral("km"), QStringLiteral("km"))));
        }
        {
            // Another program holding the file's lock for as long as it runs.
            QSqlDatabase holder =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            holder.setDatabaseName(file);
            QVERIFY(holder.open());
            QSqlQuery q(holder);
            // In this mode the connection keeps its file locks between transactions, and the BEGIN
            // EXCLUSIVE that follows takes them. The DELETE matches no row, so the content stays
            // as it was.
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM exercise_sign WHERE 0")));

            vantrel::RecordingNotifier notifier;
            ProgressDatabase db(notifier);
            // Set before open, since that is where the wait for the lock happens. 300 ms keeps the
            // test short.
            db.setBusyTimeout(300);
            QVERIFY(!db.open(file));
            QCOMPARE(notifier.messages.size(), 1);
            // The message has to say that the file is in use and must not call it damaged, as a
            // user told of damage might give up a good file.
            QVERIFY(notifier.messages.first().text.contains(QStringLiteral("占用")));
            QVERIFY(!notifier.messages.first().text.contains(QStringLiteral("损坏")));
            QVERIFY(db.setAsidePath().isEmpty());
            QVERIFY(!db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))));
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            q.finish();
            holder.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        // Neither a journal nor a set-aside copy may remain once the lock holder has closed.
        QCOMPARE(filesIn(QFileInfo(file).absolutePath()), QStringList{QStringLiteral("progress.sqlite")});
        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(db.open(file));
        QCOMPARE(db.exercises().size(), 1);
        QVERIFY(notifier.messages.isEmpty());
    }

    // Permissions are checked by a child process that runs as another user
    // when the test runs as root (root may read anything).
    void anUnreadableOrReadOnlyFileIsNotDamaged_data()
    {
        QTest::addColumn<int>("mode"); // of the file, for the child run as another user
        QTest::addColumn<int>("ownMode"); // when the child is run as ourselves
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("told");
        // As root the file gets 0600, which shuts out the other user; otherwise it gets 0, which
        // shuts out the owner too.
        QTest::newRow("unreadable") << 0600 << 0 << QStringLiteral("closed")
                                    << QStringLiteral("没有读取它的权限");
        QTest::newRow("read-only") << 0644 << 0400 << QStringLiteral("read-only 3")
                                   << QStringLiteral("只能读取");
    }
    void anUnreadableOrReadOnlyFileIsNotDamaged()
    {
        QFETCH(int, mode);
        QFETCH(int, ownMode);
        QFETCH(QString, outcome);
        QFETCH(QString, told);
        const bool root = ::geteuid() == 0;
        // The mode is written in base 8, so the folders are permissions-600 and permissions-644.
        const QString folder = path("permissions-%1").arg(mode, 0, 8);
        const QString file = folder + QStringLiteral("/progress.sqlite");
        {
            vantrel::SilentNotifier quiet;
            ProgressDatabase db(quiet);
            QVERIFY(db.open(file));
            for (int i = 0; i < 3; ++i)
                QVERIFY(db.addExercise(sampleExercise(QStringLiteral("km"), QStringLiteral("km"), i)));
        }
        const QByteArray before = readBytes(file);
        // Turns octal bits into Qt's flags. The bits for others set the group's flags as well, and
        // write access for group or others is not covered: 0644 gives the owner read and write,
        // and everyone else read.
        const auto permissions = [](int bits) {
            QFile::Permissions p;
            if (bits & 0400)
                p |= QFile::ReadOwner;
            if (bits & 0200)
                p |= QFile::WriteOwner;
            if (bits & 0100)
                p |= QFile::ExeOwner;
            if (bits & 0004)
                p |= QFile::ReadOther | QFile::ReadGroup;
            if (bits & 0001)
                p |= QFile::ExeOther | QFile::ExeGroup;
            return p;
        };
        QVERIFY(QFile::setPermissions(file, permissions(root ? mode : ownMode)));
        // The child may enter and list the folder but not write to it, so it cannot create a
        // journal or move the file aside there.
        QVERIFY(QFile::setPermissions(folder, permissions(root ? 0755 : 0500)));

        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QStringLiteral("--open-only"), file});
        if (root) {
            // This runs in the child before the program is started. The group is changed first,
            // because a process that has given up root may no longer change it.
            child.setChildProcessModifier([] {
                // nobody; the child ends at once if it cannot become it.
                if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                    std::_Exit(7);
            });
        }
        child.start();
        QVERIFY(child.waitForFinished(60000));
        // Access is given back before the first comparison. A failing QCOMPARE leaves the function
        // at once, and the checks below and the removal of the temporary folder need these rights.
        QFile::setPermissions(folder, permissions(0700));
        QFile::setPermissions(file, permissions(0600));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(u'\n');
        QCOMPARE(lines.first(), outcome);
        // The second line is the first message shown to the user. value returns an empty string
        // when there is no such line, so the check fails cleanly instead of reading past the end.
        QVERIFY2(lines.value(1).contains(told), qPrintable(lines.value(1)));
        QVERIFY(!lines.value(1).contains(QStringLiteral("损坏")));
        QCOMPARE(filesIn(folder), QStringList{QStringLiteral("progress.sqlite")});
        QCOMPARE(readBytes(file), before);
    }

    // Several programs opening a new file, or one of an older version, at
    // the same moment: each takes the missing steps or finds them taken.
    void concurrentFirstOpensAllSucceed_data()
    {
        QTest::addColumn<int>("version");
        // With 0 no file is prepared, and the children compete to create it. The other rows start
        // from a file migrated only as far as the given version.
        QTest::newRow("new file") << 0;
        QTest::newRow("version 1") << 1;
        QTest::newRow("version 3") << 3;
    }
    void concurrentFirstOpensAllSucceed()
    {
        QFETCH(int, version);
        constexpr int kPrograms = 4;
        constexpr int kRounds = 2;
        for (int round = 0; round < kRounds; ++round) {
            const QString file = path("concurrent-%1-%2/progress.sqlite").arg(version).arg(round);
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (version > 0) {
                {
                    QSqlDatabase old =
                        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
                    old.setDatabaseName(file);
                    QVERIFY(old.open());
                    QCOMPARE(migrateSchema(old, version), QString());
                    old.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("old"));
            }
            // QProcess cannot be copied or moved, so the vector holds pointers. If a check returns
            // early, they destroy the children.
            std::vector<std::unique_ptr<QProcess>> children;
            for (int i = 0; i < kPrograms; ++i) {
                children.push_back(std::make_unique<QProcess>());
                children.back()->setProgram(QCoreApplication::applicationFilePath());
                children.back()->setArguments({QStringLiteral("--open-and-add"), file});
            }
            for (auto &c : children)
                c->start();
            for (auto &c : children) {
                // waitForReadyRead returns false when the child ends or the time runs out, so a
                // child that never gets ready ends the test instead of hanging it.
                while (!c->canReadLine())
                    QVERIFY(c->waitForReadyRead(60000));
                QCOMPARE(c->readLine().trimmed(), QByteArray("ready"));
            }
            // No child is released until all of them have reported, so their different start-up
            // times do not spread out the opens. The line break matters, as the child is waiting
            // for a whole line.
            for (auto &c : children)
                c->write("go\n");
            for (auto &c : children) {
                QVERIFY(c->waitForFinished(60000));
                QVERIFY2(c->exitCode() == 0, c->readAllStandardError().constData());
            }
            // Four children store one exercise each, so 4 rows mean that no write was lost or made
            // twice.
            QCOMPARE(countRows(file), kPrograms);
        }
    }

    // The race above, made certain: another program reads the version, then
    // waits for the lock while this one takes the step.
    void aStepTakenMeanwhileIsNotTakenAgain()
    {
        const QString file = path("meanwhile/progress.sqlite");
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The other thread replaces this text. If it never gets that far, the comparison with an
        // empty string fails.
        QString problem = QStringLiteral("not run");
        {
            QSqlDatabase first =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("first"));
            first.setDatabaseName(file);
            QVERIFY(first.open());
            QSqlQuery q(first);
            // IMMEDIATE takes the write lock at once but still lets others read, so the second
            // connection can see version 0 and then has to wait.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            // A Qt database connection may only be used in the thread that created it, so the
            // second one is added, used and removed inside this thread's function.
            std::unique_ptr<QThread> other(QThread::create([&] {
                {
                    QSqlDatabase second =
                        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("second"));
                    second.setDatabaseName(file);
                    // The wait for the lock has to outlast the sleep and the statements below, or
                    // the second connection would give up as busy.
                    second.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=60000"));
                    problem = second.open() ? migrateSchema(second) : QStringLiteral("cannot open");
                    second.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("second"));
            }));
            other->start();
            // Time for the other to read version 0; should it come later,
            // it reads 1 and the test proves less, but still passes rightly.
            QThread::msleep(300);
            for (const QString &sql : schemaSteps().front().statements)
                QVERIFY(q.exec(sql));
            // The version is set in the same transaction as the tables, so the other connection
            // sees both or neither. If it saw the tables with version 0, it would try to create
            // them again.
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version = 1")));
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            // problem is written by the other thread, and it may be read only after this wait has
            // returned true.
            QVERIFY(other->wait(60000));
            QCOMPARE(problem, QString());
            // This thread took the first step only, so the latest version shows that the other
            // went on from there.
            QCOMPARE(schemaVersionOf(first), std::optional<int>(latestSchemaVersion()));
            q.finish();
            first.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("first"));
    }

    // user_version is any 32-bit number; a negative one is not ours.
    void aNegativeVersionIsRefused_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("-1") << -1;
        QTest::newRow("-7") << -7;
        // The lowest value is a case of its own, because negating it overflows an int.
        QTest::newRow("lowest") << INT_MIN;
    }
    void aNegativeVersionIsRefused()
    {
        QFETCH(int, version);
        const QString file = path("negative%1/progress.sqlite").arg(version);
        {
            vantrel::SilentNotifier quiet;
            ProgressDatabase db(quiet);
            QVERIFY(db.open(file));
            QVERIFY(db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))));
            QVERIFY(db.write([&](QSqlQuery &q) {
                return q.exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
            }));
        }
        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(!db.open(file));
        QCOMPARE(notifier.messages.size(), 1);
        // The message names the version it found, which only works if the number was read with its
        // sign.
        QVERIFY(notifier.messages.first().text.contains(QString::number(version)));
        QVERIFY(!db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))));
        QCOMPARE(filesIn(QFileInfo(file).absolutePath()), QStringList{QStringLiteral("progress.sqlite")});
        QCOMPARE(countRows(file), 1);
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(file);
        QVERIFY(raw.open());
        // Read through a raw connection, because open refuses the file. The version must still be
        // the one written above.
        QCOMPARE(schemaVersionOf(raw), std::optional<int>(version));
        // migrateSchema refuses a negative version by itself and returns a text that says why, so
        // the guard does not rest on open alone.
        QCOMPARE(migrateSchema(raw).isEmpty(), false);
        raw.close();
        raw = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    }

    // The backup is taken while another connection is inside a write: it
    // holds what was committed, whole, and restores into a file in use.
    void aBackupTakenDuringAWriteRestores()
    {
        const QString file = path("backup/progress.sqlite");
        const QString backup = path("backup/elsewhere/backup.sqlite");
        QDir().mkpath(QFileInfo(backup).absolutePath());
        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        QVERIFY(db.open(file));
        for (int i = 0; i < 20; ++i)
            QVERIFY(db.addExercise(sampleExercise(QStringLiteral("kmr"), QStringLiteral("kmk"), i)));
        {
            QSqlDatabase writer =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("writer"));
            writer.setDatabaseName(file);
            QVERIFY(writer.open());
            QSqlQuery q(writer);
            // The write lock is held and both changes stay uncommitted while the backup is made,
            // so the backup must contain neither of them.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QVERIFY(q.exec(QStringLiteral("DELETE FROM exercise_sign")));
            QVERIFY(q.exec(
                QStringLiteral("INSERT INTO exercise (kind, started_at, duration_ms, material,"
                               " character_wpm, effective_wpm, frequency_hz, sent_text, copied_text,"
                               " sent_count, distance, accuracy) VALUES ('copy',"
                               " '2026-12-02T10:00:00.000Z', 1, 'koch', 20, 20, 600, 'x', 'x', 1, 0, 1)")));
            QVERIFY(db.backupTo(backup));
            QVERIFY(q.exec(QStringLiteral("COMMIT")));
            q.finish();
            writer.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("writer"));
        QCOMPARE(filesIn(QFileInfo(backup).absolutePath()), QStringList{QStringLiteral("backup.sqlite")});
        QCOMPARE(countRows(backup), 20);
        // Each "kmr" has three different signs, so 20 exercises give 60 rows. If the uncommitted
        // DELETE had leaked into the backup, there would be none.
        QCOMPARE(countRows(backup, QStringLiteral("exercise_sign")), 20 * 3);

        QString keptAs;
        QVERIFY(db.restoreFrom(backup, &keptAs));
        QVERIFY(notifier.messages.isEmpty());
        QCOMPARE(db.exercises().size(), 20);
        // Each of the 20 exercises had its r copied as k, so r was sent 20 times and missed 20
        // times.
        QCOMPARE(db.signTotals().value(QStringLiteral("r")), (CharacterCount{20, 20}));
        // The same object must go on working after its file has been replaced, without a new call
        // to open.
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))));
        // What was replaced is kept, with the write that came after the backup.
        QCOMPARE(countRows(keptAs), 21);
        // The writer's DELETE was committed after the backup and before the restore, so it belongs
        // to the replaced file: 21 exercises there, but no sign rows.
        QCOMPARE(countRows(keptAs, QStringLiteral("exercise_sign")), 0);
    }

    void aBackupThatFailsTheChecksReplacesNothing_data()
    {
        QTest::addColumn<QString>("flaw");
        QTest::addColumn<QString>("told");
        QTest::newRow("a page overwritten") << QStringLiteral("page") << QStringLiteral("损坏");
        QTest::newRow("not a database") << QStringLiteral("text") << QStringLiteral("损坏");
        QTest::newRow("a newer version") << QStringLiteral("newer") << QStringLiteral("更新版本");
        // A sound SQLite file, but with a table of some other program. It must be told apart from
        // a damaged one.
        QTest::newRow("another program's database") << QStringLiteral("foreign") << QStringLiteral("不是");
        QTest::newRow("missing") << QStringLiteral("missing") << QStringLiteral("无法读取");
    }
    void aBackupThatFailsTheChecksReplacesNothing()
    {
        QFETCH(QString, flaw);
        QFETCH(QString, told);
        const QString folder = path("restore-") + flaw;
        const QString file = folder + QStringLiteral("/progress.sqlite");
        // The backup lies next to the folder and not in it, so the listing of the folder shows
        // only what the restore itself does there.
        const QString backup = folder + QStringLiteral("-backup.sqlite");
        vantrel::RecordingNotifier notifier;
        ProgressDatabase db(notifier);
        if (flaw == QLatin1String("foreign")) {
            {
                QSqlDatabase other =
                    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
                other.setDatabaseName(backup);
                QVERIFY(other.open());
                QSqlQuery q(other);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE notes (text TEXT)")));
                q.finish();
                other.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        } else if (flaw != QLatin1String("missing")) {
            // The same object first builds the backup and is later opened on the real file, so any
            // message from this preparation would also be counted below.
            QVERIFY(db.open(backup));
            for (int i = 0; i < 200; ++i)
                QVERIFY(db.addExercise(sampleExercise(QString(200, u'k'), QString(190, u'k'), i % 60)));
            if (flaw == QLatin1String("newer"))
                QVERIFY(db.write(
                    [](QSqlQuery &q) { return q.exec(QStringLiteral("PRAGMA user_version = 99")); }));
            // Closing folds the journal into the main file. Only then do the bytes read next hold
            // all the data.
            db.close();
            QByteArray bytes = readBytes(backup);
            if (flaw == QLatin1String("page"))
                bytes.replace(3 * 4096, 4096, QByteArray(4096, '\x5a'));
            else if (flaw == QLatin1String("text"))
                bytes = QByteArray("my notes\n").repeated(1000);
            writeBytes(backup, bytes);
        }

        QVERIFY(db.open(file));
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("km"), QStringLiteral("km"))));
        // Listed while the database is open, so journal files that belong to it are in both lists.
        // Only a new or missing file makes a difference.
        const QStringList files = filesIn(folder);
        QVERIFY(!db.restoreFrom(backup));
        QCOMPARE(notifier.messages.size(), 1);
        QVERIFY2(notifier.messages.first().text.contains(told), qPrintable(notifier.messages.first().text));
        QVERIFY(notifier.messages.first().text.count(u'\n') == 0);
        QCOMPARE(filesIn(folder), files);
        QCOMPARE(db.exercises().size(), 1);
        // A refused restore must leave the database open and writable, not just its old content in
        // place.
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("k"), QStringLiteral("k"))));
    }

    // One table for every kind, in time order: code card reviews among the
    // exercises, and no accuracy where nothing was asked for.
    void exportsTheHistoryAsCsv()
    {
        vantrel::SilentNotifier quiet;
        ProgressDatabase db(quiet);
        QVERIFY(db.open(path("csv/progress.sqlite")));
        // The sent text starts with an equals sign and contains a comma; the copy has a quote and
        // a line break. Together they cover every character that needs care in the export.
        QVERIFY(db.addExercise(sampleExercise(QStringLiteral("=k,m"), QStringLiteral("k\"m\nx"), 0)));
        ExerciseRecord free = sampleExercise(QString(), QStringLiteral("paris"), 2);
        free.kind = QStringLiteral("sending");
        free.accuracy = 1; // as free sending was once stored
        QVERIFY(db.addExercise(free));
        // 9:01 falls between the two exercises at 9:00 and 9:02, so the review has to come out as
        // the second row although it is stored in another table.
        const qint64 review = QDateTime(QDate(2026, 12, 1), QTime(9, 1), Qt::UTC).toMSecsSinceEpoch();
        QVERIFY(db.write([&](QSqlQuery &q) {
            return q.exec(
                QStringLiteral("INSERT INTO telegraph_card_review (character, direction, reviewed_ms,"
                               " correct, box_after) VALUES ('中', 1, %1, 0, 1)")
                    .arg(review));
        }));
        // Rows end with a carriage return and a line feed. The bare line feed inside the first
        // copied text therefore does not split its row.
        const QStringList lines = db.historyCsv().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5); // header, three rows, the empty text after the last break
        const QStringList header = lines[0].split(u',');
        QCOMPARE(header.mid(0, 3),
                 (QStringList{QStringLiteral("id"), QStringLiteral("kind"), QStringLiteral("started_at")}));
        // A text a spreadsheet would run as a formula stays text; quotes and
        // line breaks are quoted.
        QVERIFY(lines[1].endsWith(QStringLiteral(",\"'=k,m\",\"k\"\"m\nx\",")));
        QVERIFY(lines[1].contains(QStringLiteral(",koch,2,20,10,600,")));

        const auto cell = [&](int line, const char *column) {
            return lines[line].split(u',').value(header.indexOf(QLatin1String(column)));
        };
        QCOMPARE(cell(2, "kind"), ProgressDatabase::cardReviewKind());
        QCOMPARE(cell(2, "started_at"), QStringLiteral("2026-12-01T09:01:00.000Z"));
        QCOMPARE(cell(2, "material"), QStringLiteral("code-to-character"));
        // The review was stored as not correct, which the export writes as an accuracy of 0 and
        // does not leave empty.
        QCOMPARE(cell(2, "accuracy"), QStringLiteral("0.0000"));
        QCOMPARE(cell(2, "card_box"), QStringLiteral("1"));
        QCOMPARE(cell(2, "sent_text"), QStringLiteral("中"));
        QCOMPARE(cell(3, "kind"), QStringLiteral("sending"));
        // The record was stored with accuracy 1, but its sent text is empty, so there was nothing
        // to measure against and the cell stays empty.
        QCOMPARE(cell(3, "accuracy"), QString());
        QCOMPARE(cell(3, "copied_text"), QStringLiteral("paris"));
        QCOMPARE(header.size(), lines[3].split(u',').size());
    }
};

int main(int argc, char **argv)
{
    // The switches are looked for before QTest sees the arguments, as it would reject them as
    // unknown options. All other command lines go to the test run below.
    if (argc == 3 && qstrcmp(argv[1], "--crash-writer") == 0) {
        QCoreApplication app(argc, argv);
        return crashWhileWriting(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--open-and-add") == 0) {
        QCoreApplication app(argc, argv);
        // argv is in the system's local encoding, so the path is converted from that. What the
        // function returns becomes the exit code that the parent checks.
        return openAndAdd(QString::fromLocal8Bit(argv[2]));
    }
    if (argc == 3 && qstrcmp(argv[1], "--open-only") == 0) {
        QCoreApplication app(argc, argv);
        return openOnly(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestProgressDatabase test;
    // qExec returns 0 when all tests passed and another value otherwise, which becomes the exit
    // code of the program.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_progressdatabase.moc"
