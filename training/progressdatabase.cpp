// SPDX-License-Identifier: GPL-3.0-or-later
#include "progressdatabase.h"

#include "schema.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QThread>
#include <QTimeZone>

#include <algorithm>
#include <filesystem>

namespace vantrel::training {

namespace {

// Asked for at each message, not at start-up, so that it comes in the
// language chosen for the windows.
QString errorTitle()
{
    return QCoreApplication::translate("vantrel::training::ProgressDatabase", "错误");
}

// Qt keeps connections under names shared by the whole process, so every object and every backup
// check needs its own. Relaxed ordering is enough because only the uniqueness of the number
// matters; no other data is handed over with it.
QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("vantrel-progress-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Converting to UTC before formatting gives equal-width text that sorts by time: 08:30 at UTC+2
// becomes 06:30:00.000Z. ORDER BY started_at and the merge in historyCsv() both compare this text.
QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

// A cell for a spreadsheet: quoted when it holds a separator, quote or line
// break, and a text that a spreadsheet would take for a formula is kept as
// text by a leading apostrophe.
QString csvCell(QString text, bool isText)
{
    // The apostrophe goes in before the quoting below, so that it ends up inside the quotes: =1,2
    // becomes "'=1,2".
    if (isText && !text.isEmpty() && QStringLiteral("=+-@\t\r").contains(text.at(0)))
        text.prepend(u'\'');
    if (text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')) {
        // Inner quotes are doubled before the outer pair is added; the other way round the outer
        // pair would be doubled too. The text a"b,c becomes "a""b,c".
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = u'"' + text + u'"';
    }
    return text;
}

// SQLite's primary result codes, which the Qt driver passes on as the
// error's native code (extended codes keep the primary one in the low byte).
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// Gives the primary code, or -1 when the driver supplied no number; -1 equals none of the
// constants above. An extended code such as 261 (0x105) is masked to 5, which is busy.
int sqliteCode(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;
}

// A name beside `stem` that is not taken: the stem, the time, a number.
QString unusedName(const QString &stem)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem + stamp;
    // The stamp has a resolution of one second, so a second file made within the same second gets
    // "-2", the next "-3", and so on until a name is free.
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("%1-%2").arg(stamp).arg(n);
    return name;
}

} // namespace

// With the threshold at warnings, the qCInfo lines of this code stay silent until a logging rule
// enables the category.
Q_LOGGING_CATEGORY(progressLog, "vantrel.progress", QtWarningMsg)

void ExerciseRecord::setScore(const CopyScore &score)
{
    // Only the scoring fields are replaced. The id, kind, times, texts and speeds of the record
    // stay as the caller set them.
    sentLength = score.sentLength;
    distance = score.distance;
    accuracy = score.accuracy;
    perCharacter = score.perCharacter;
    confusions = score.confusions;
}

// Reserves a connection name but opens nothing; until open() succeeds, read() and write() return
// false. The methods fetch the QSqlDatabase by name each time instead of keeping it, because a
// connection can be removed cleanly only when no handle to it is left.
ProgressDatabase::ProgressDatabase(vantrel::Notifier &notifier)
    : m_notifier(notifier), m_connection(newConnectionName())
{}

// Goes through close() rather than just dropping the connection, so that the journal is folded
// into the main file at the end of the object's life as well.
ProgressDatabase::~ProgressDatabase()
{
    close();
}

// Only composes the path; the folder may not exist yet and is created by open().
QString ProgressDatabase::defaultPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("progress.sqlite"));
}

void ProgressDatabase::report(const QString &text) const
{
    m_notifier.notify(vantrel::MessageIcon::Warning, errorTitle(), text);
}

bool ProgressDatabase::isOpen() const
{
    // The `false` keeps database() from opening a closed connection as a side effect of asking.
    // The contains() test comes first because an unknown name would make Qt print a warning.
    return QSqlDatabase::contains(m_connection) && QSqlDatabase::database(m_connection, false).isOpen();
}

void ProgressDatabase::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        // The handle and the query live in this block so that both are gone when dropConnection()
        // removes the connection; Qt warns about a connection still in use, and queries left on it
        // stop working.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isOpen() && !m_readOnly) {
            // The journal's pages go into the main file and the journal is
            // emptied, so that the main file alone holds everything even
            // while another program keeps the file open (SQLite does this by
            // itself only when the last connection closes).
            QSqlQuery q(db);
            // A blocked checkpoint is not an SQL error: the statement succeeds and returns a row
            // whose first column is 1. That is why both the result of exec() and the row are
            // looked at. Either outcome is only logged, since the committed data remains in the
            // journal.
            if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")))
                qCInfo(progressLog).noquote()
                    << "checkpoint of" << m_path << "failed:" << q.lastError().text();
            else if (q.next() && q.value(0).toInt() != 0)
                qCInfo(progressLog).noquote() << "checkpoint of" << m_path << "blocked by another connection";
            // Left without a journal when no other program has it open, the
            // file can be read anywhere, a read-only medium included. With
            // another program using it this fails at once and changes
            // nothing.
            q.exec(QStringLiteral("PRAGMA busy_timeout = 0"));
            q.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
    }
    dropConnection();
}

// Lets go of the connection without the checkpoint and journal change of close(), which suits the
// paths where opening failed. Calling it with no connection registered does nothing.
void ProgressDatabase::dropConnection()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    // The flag describes one opening of one file; finishOpening() must find it false and sets it
    // again if needed.
    m_readOnly = false;
}

// Only what SQLite calls damage may move the learner's file: a lock or a
// permission is no reason to start an empty history.
ProgressDatabase::FileState ProgressDatabase::stateOf(const QSqlError &error)
{
    switch (sqliteCode(error)) {
    case kSqliteCorrupt:
    case kSqliteNotADatabase: return FileState::Damaged;
    case kSqliteBusy:
    case kSqliteLocked: return FileState::Busy;
    // Everything else lands here, including -1 for an error without a number. Unreadable leaves
    // the file in its place, so an unknown error can never cause it to be moved.
    default: return FileState::Unreadable;
    }
}

// Registers a fresh connection and opens it. Usable means only that SQLite accepted the path;
// check() has to follow before the content can be relied on. After a failure the connection is
// still registered, and the caller drops it.
ProgressDatabase::FileState ProgressDatabase::openFile(const QString &path, QString *problem)
{
    dropConnection();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    // Connect options take effect only when set before open(). The timeout is the time SQLite
    // itself waits for a lock in each attempt; a negative setting counts as zero.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(std::max(0, m_busyTimeoutMs)));
    if (!db.open()) {
        *problem = db.lastError().text();
        return stateOf(db.lastError());
    }
    return FileState::Usable;
}

// SQLite opens any file lazily; the first reads tell whether it is one.
ProgressDatabase::FileState ProgressDatabase::check(QString *problem)
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // quick_check leaves out the comparison of indexes with their tables that integrity_check
    // makes, so it costs less on each opening; unusableBackup() runs the thorough one.
    if (!q.exec(QStringLiteral("PRAGMA quick_check"))) {
        *problem = q.lastError().text();
        return stateOf(q.lastError());
    }
    QStringList findings;
    while (q.next())
        findings << q.value(0).toString();
    // next() returns false at the end of the rows and on an error alike. Without this test, a scan
    // broken off by a lock would leave a list other than "ok" and be taken for damage, and open()
    // would move a good file aside.
    if (q.lastError().isValid()) {
        *problem = q.lastError().text();
        return stateOf(q.lastError());
    }
    // A sound file answers with exactly one row, "ok". Any other list, an empty one included,
    // counts as damage, and its rows become the text for the log.
    if (findings != QStringList{QStringLiteral("ok")}) {
        *problem = findings.join(QStringLiteral("; "));
        return FileState::Damaged;
    }
    return FileState::Usable;
}

// Returns the first state other than Busy, or Busy once the time is up. Unless the result is
// Usable, the connection may still be registered, so callers drop it before they touch the file.
ProgressDatabase::FileState ProgressDatabase::openAndCheck(const QString &path, QString *problem)
{
    // SQLite waits for a lock by itself, but not in every case (a WAL file
    // held in exclusive locking mode answers "busy" at once), so the whole
    // opening is tried again until the time is up.
    const QDeadlineTimer deadline(std::max(0, m_busyTimeoutMs));
    for (;;) {
        // Cleared for each attempt, so that the message of an earlier busy attempt does not
        // outlive a later success.
        problem->clear();
        FileState state = openFile(path, problem);
        if (state == FileState::Usable)
            state = check(problem);
        // The deadline is tested after the attempt, so a timeout of zero still gives one try. The
        // total wait can exceed the timeout, because an attempt begun shortly before the deadline
        // may itself wait for a lock.
        if (state != FileState::Busy || deadline.hasExpired())
            return state;
        dropConnection();
        // The pause blocks the calling thread. It keeps an immediate "busy" answer from turning
        // the loop into a spin.
        QThread::msleep(100);
    }
}

// Moves a damaged file out of the way and returns its new name, or an empty string if it could not
// be moved. The connection must be dropped beforehand, since some platforms refuse to rename an
// open file.
QString ProgressDatabase::setAside(const QString &path)
{
    const QString target = unusedName(path + QStringLiteral(".damaged-"));
    if (!QFile::rename(path, target))
        return {};
    // The journal belongs to the damaged file; a fresh file must not pick it up.
    for (const char *suffix : {"-wal", "-shm"}) {
        // The suffix is appended to the complete new name, because SQLite finds a journal by the
        // database name plus "-wal". The kept file and its journal thus still belong together.
        const QString part = path + QLatin1String(suffix);
        if (QFileInfo::exists(part))
            QFile::rename(part, target + QLatin1String(suffix));
    }
    return target;
}

bool ProgressDatabase::open(const QString &path)
{
    // An object can be opened again at any time; the earlier file is finished properly before the
    // new path replaces it.
    close();
    // Stored before anything can fail, since restoreFrom() needs only this path and can then
    // replace a file that would not open. That method also passes m_path itself as the argument,
    // for which the assignment changes nothing.
    m_path = path;
    // Cleared so that a name found here later belongs to this opening and not to an earlier one.
    m_setAside.clear();
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!QDir().mkpath(info.absolutePath())) {
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                           "无法建立学习记录文件夹 %1。本次练习的成绩不会保存。")
                   .arg(QDir::toNativeSeparators(info.absolutePath())));
        return false;
    }

    QString problem;
    // Usable, and Damaged once a new file has taken the old one's place, go on to finishOpening().
    // Every other outcome drops the connection, reports and returns false.
    switch (openAndCheck(path, &problem)) {
    case FileState::Usable: break;
    case FileState::Busy:
        dropConnection();
        qCInfo(progressLog).noquote() << path << "stayed busy:" << problem;
        report(QCoreApplication::translate(
                   "vantrel::training::ProgressDatabase",
                   "学习记录文件 %1 正被另一个程序占用，等了几秒仍然打不开。文件没有改动；"
                   "本次练习的成绩不会保存。")
                   .arg(shown));
        return false;
    case FileState::Unreadable: {
        dropConnection();
        qCInfo(progressLog).noquote() << path << "cannot be opened:" << problem;
        // When the file exists but lacks read permission, the message says so plainly instead of
        // showing SQLite's general text.
        const bool denied = info.exists() && !info.isReadable();
        report(QCoreApplication::translate(
                   "vantrel::training::ProgressDatabase",
                   "无法打开学习记录文件 %1（%2）。文件没有改动；本次练习的成绩不会保存。")
                   .arg(shown,
                        denied ? QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                                             "没有读取它的权限")
                               : problem));
        return false;
    }
    case FileState::Damaged: {
        // The connection must be gone before setAside() renames the file; otherwise it would still
        // hold the damaged one.
        dropConnection();
        qCInfo(progressLog).noquote() << path << "is damaged:" << problem;
        m_setAside = setAside(path);
        if (m_setAside.isEmpty()) {
            report(QCoreApplication::translate(
                       "vantrel::training::ProgressDatabase",
                       "学习记录文件 %1 已损坏，也无法把它移到一旁。本次练习的成绩不会保存。")
                       .arg(shown));
            return false;
        }
        report(QCoreApplication::translate(
                   "vantrel::training::ProgressDatabase",
                   "学习记录文件已损坏。原文件已原样保留为 %1，现已新建一个学习记录文件。")
                   .arg(QDir::toNativeSeparators(m_setAside)));
        // With the old file moved away, opening the same path creates an empty database, whose
        // tables come from migrateSchema() in finishOpening(). This is tried once only: if the new
        // file fails as well, nothing more is set aside.
        if (openAndCheck(path, &problem) != FileState::Usable) {
            dropConnection();
            report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                               "无法新建学习记录文件 %1：%2。本次练习的成绩不会保存。")
                       .arg(shown, problem));
            return false;
        }
        break;
    }
    }
    return finishOpening(path);
}

// Second half of open(), for a connection that passed check(). It judges the version, probes
// whether the file can be written, and only then changes settings and migrates, so a refused file
// keeps its content.
bool ProgressDatabase::finishOpening(const QString &path)
{
    const QString shown = QDir::toNativeSeparators(path);
    // Refusals are collected as text and acted on after the block, because dropConnection() may
    // run only once the handle `db` and the query are gone.
    QString refusal;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        const std::optional<int> version = schemaVersionOf(db);
        // No value means the version could not be read, which is not the same as version 0. Zero
        // passes all three tests, as a newly created database has to.
        if (!version) {
            refusal = QCoreApplication::translate(
                          "vantrel::training::ProgressDatabase",
                          "无法读取学习记录文件 %1 的版本（%2）。文件没有改动；本次练习的成绩不会保存。")
                          .arg(shown, db.lastError().text());
        } else if (*version > latestSchemaVersion()) {
            refusal = QCoreApplication::translate(
                          "vantrel::training::ProgressDatabase",
                          "学习记录文件 %1 来自更新版本的程序，本程序不能使用它，文件没有改动。"
                          "本次练习的成绩不会保存。")
                          .arg(shown);
        } else if (*version < 0) {
            refusal = QCoreApplication::translate(
                          "vantrel::training::ProgressDatabase",
                          "学习记录文件 %1 的版本号 %2 不是本程序写下的，本程序不能使用它，文件没有改动。"
                          "本次练习的成绩不会保存。")
                          .arg(shown)
                          .arg(*version);
        }
        if (refusal.isEmpty()) {
            // A file that can be read but not written (a read-only medium,
            // a file of another user) still shows the progress so far.
            // SQLite finds out only when a page is changed: the version is
            // written again unchanged, and undone.
            QSqlQuery q(db);
            const bool writable = q.exec(QStringLiteral("BEGIN IMMEDIATE"))
                && q.exec(QStringLiteral("PRAGMA user_version = %1").arg(*version));
            // Copied before the ROLLBACK, whose own exec() replaces the query's last error. If
            // BEGIN already failed, the ROLLBACK fails too, and that result is ignored.
            const QSqlError error = q.lastError();
            q.exec(QStringLiteral("ROLLBACK"));
            // Only SQLite's read-only code lets the opening go on. Any other failure, such as a
            // lock held past the timeout, becomes a refusal, since it says nothing about whether
            // the file can be written later.
            if (!writable && sqliteCode(error) == kSqliteReadOnly)
                m_readOnly = true;
            else if (!writable)
                refusal = QCoreApplication::translate(
                              "vantrel::training::ProgressDatabase",
                              "无法打开学习记录文件 %1（%2）。文件没有改动；本次练习的成绩不会保存。")
                              .arg(shown, error.text());
        }
    }
    if (!refusal.isEmpty()) {
        dropConnection();
        report(refusal);
        return false;
    }

    QString migrationProblem;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        QSqlQuery q(db);
        // SQLite keeps this setting per connection and ignores it inside a transaction, so it is
        // made on every opening, before any transaction starts. The DELETE in addExercise() relies
        // on it to take the dependent rows along.
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Reading works, so the opening counts as a success. The steps below are skipped because
        // they write to the file; write() and close() look at m_readOnly for the same reason.
        if (m_readOnly) {
            report(QCoreApplication::translate(
                       "vantrel::training::ProgressDatabase",
                       "学习记录文件 %1 只能读取，不能写入。以前的进度照常显示，本次练习的成绩不会保存。")
                       .arg(shown));
            return true;
        }
        // WAL keeps what was committed safe if the program dies while
        // writing; FULL makes a commit reach the disk before it returns, so
        // a score on the screen survives a power loss as well.
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        q.exec(QStringLiteral("PRAGMA synchronous = FULL"));
        // Comes back empty on success. Otherwise the text is kept until the handles of this block
        // are gone and the connection can be dropped.
        migrationProblem = migrateSchema(db);
    }
    if (!migrationProblem.isEmpty()) {
        dropConnection();
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                           "无法更新学习记录文件 %1：%2。本次练习的成绩不会保存。")
                   .arg(shown, migrationProblem));
        return false;
    }
    return true;
}

// Runs `work` inside one transaction and returns true only after the commit. `work` must return
// false to have everything undone, and it must not begin a transaction of its own, since SQLite
// does not nest them. A read-only file gives false without a message: opening it already told the
// learner.
bool ProgressDatabase::write(const std::function<bool(QSqlQuery &)> &work)
{
    if (!isOpen() || m_readOnly)
        return false;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery control(db);
    // The write lock at once: a transaction that began by reading could not
    // take it later while another program writes.
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase", "无法写入学习记录：%1")
                   .arg(control.lastError().text()));
        return false;
    }
    QString problem;
    bool ok = false;
    {
        // The work gets its own query, which is destroyed before COMMIT or ROLLBACK so that none
        // of its statements is still active. Its error text has to be copied inside the block for
        // that reason.
        QSqlQuery q(db);
        ok = work(q);
        if (!ok && q.lastError().isValid())
            problem = q.lastError().text();
    }
    // A commit can fail even though every statement succeeded, for instance on a full disk. It is
    // then handled like failed work and rolled back.
    if (ok && !control.exec(QStringLiteral("COMMIT"))) {
        ok = false;
        problem = control.lastError().text();
    }
    if (!ok) {
        control.exec(QStringLiteral("ROLLBACK"));
        // Work that returned false without an SQL error is undone without a message; telling the
        // learner is then up to the caller.
        if (!problem.isEmpty())
            report(QCoreApplication::translate("vantrel::training::ProgressDatabase", "无法写入学习记录：%1")
                       .arg(problem));
        return false;
    }
    return true;
}

// Lends `work` a query and returns true once it has run, even when a statement inside it failed.
// The readers below ignore the result and hand back whatever they had collected, so a closed file
// and a failed query both look like an empty history.
bool ProgressDatabase::read(const std::function<void(QSqlQuery &)> &work) const
{
    if (!isOpen())
        return false;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // Rows can be visited only once, in order; in return the driver need not keep those already
    // passed.
    q.setForwardOnly(true);
    work(q);
    return true;
}

std::optional<qint64> ProgressDatabase::addExercise(const ExerciseRecord &e,
                                                    const std::function<bool(QSqlQuery &, qint64)> &more)
{
    qint64 id = 0;
    // Everything below is one transaction: a failure in any sign, confusion or extra row also
    // undoes the exercise itself, and the deletion of the record it was to replace.
    const bool ok = write([&](QSqlQuery &q) {
        // Its own rows and those of the other pages' tables go with it.
        if (e.id > 0) {
            q.prepare(QStringLiteral("DELETE FROM exercise WHERE id = ?"));
            q.addBindValue(e.id);
            if (!q.exec())
                return false;
        }
        q.prepare(QStringLiteral(
            "INSERT INTO exercise (id, kind, started_at, duration_ms, material, lesson, character_wpm,"
            " effective_wpm, frequency_hz, sent_text, copied_text, sent_count, distance, accuracy)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // An id above 0 is used again, so a replaced exercise keeps its number. A NULL id makes
        // SQLite assign one.
        q.addBindValue(e.id > 0 ? QVariant(e.id) : QVariant(QMetaType::fromType<qint64>()));
        q.addBindValue(e.kind);
        q.addBindValue(isoUtc(e.startedAt.isValid() ? e.startedAt : QDateTime::currentDateTimeUtc()));
        q.addBindValue(e.durationMs);
        // A null text would be bound as NULL, which the columns refuse.
        const auto text = [](const QString &t) { return t.isNull() ? QStringLiteral("") : t; };
        q.addBindValue(text(e.material));
        // Lesson 0 stands for "no lesson" in the record and is stored as NULL; exercises() turns
        // it back into 0 with COALESCE.
        q.addBindValue(e.lesson > 0 ? QVariant(e.lesson) : QVariant(QMetaType::fromType<int>()));
        q.addBindValue(e.characterWpm);
        q.addBindValue(e.effectiveWpm);
        q.addBindValue(e.frequencyHz);
        q.addBindValue(text(e.sentText));
        q.addBindValue(text(e.copiedText));
        q.addBindValue(e.sentLength);
        q.addBindValue(e.distance);
        q.addBindValue(e.accuracy);
        if (!q.exec())
            return false;
        // Read at once, because each insert that follows may change the connection's last id. The
        // rows below refer to the exercise by this number.
        id = q.lastInsertId().toLongLong();
        q.prepare(QStringLiteral(
            "INSERT INTO exercise_sign (exercise_id, sign, sent, errors) VALUES (?, ?, ?, ?)"));
        // The statement is prepared once and run per sign. After each exec() the next
        // addBindValue() starts again at the first placeholder, so the order of these calls must
        // match the column list.
        for (auto it = e.perCharacter.cbegin(); it != e.perCharacter.cend(); ++it) {
            q.addBindValue(id);
            q.addBindValue(it.key());
            q.addBindValue(it->sent);
            q.addBindValue(it->errors);
            if (!q.exec())
                return false;
        }
        q.prepare(QStringLiteral("INSERT INTO exercise_confusion (exercise_id, sent, copied, count)"
                                 " VALUES (?, ?, ?, ?)"));
        for (const Confusion &c : e.confusions) {
            q.addBindValue(id);
            q.addBindValue(c.sent);
            q.addBindValue(c.copied);
            q.addBindValue(c.count);
            if (!q.exec())
                return false;
        }
        // The caller's extra rows are written with the same query in the same transaction; false
        // from `more` undoes the exercise too. Without a callback the work is simply complete.
        return !more || more(q, id);
    });
    // `id` may already hold a number from an insert that was rolled back, so success is judged by
    // `ok` and not by the id.
    if (!ok)
        return std::nullopt;
    return id;
}

// Oldest first, with the id deciding between equal times. The per-character counts and confusions
// are not loaded, so a record from here must not be passed back to addExercise() under its id
// without filling them in: the replacement would be stored without those rows.
QList<ExerciseRecord> ProgressDatabase::exercises(const QString &kind) const
{
    QList<ExerciseRecord> out;
    read([&](QSqlQuery &q) {
        q.prepare(QStringLiteral(
            "SELECT id, kind, started_at, duration_ms, material, COALESCE(lesson, 0), character_wpm,"
            " effective_wpm, frequency_hz, sent_text, copied_text, sent_count, distance, accuracy"
            " FROM exercise WHERE kind = ? ORDER BY started_at, id"));
        q.addBindValue(kind);
        if (!q.exec())
            return;
        while (q.next()) {
            ExerciseRecord e;
            e.id = q.value(0).toLongLong();
            e.kind = q.value(1).toString();
            e.startedAt = QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs);
            e.durationMs = q.value(3).toLongLong();
            e.material = q.value(4).toString();
            e.lesson = q.value(5).toInt();
            e.characterWpm = q.value(6).toDouble();
            e.effectiveWpm = q.value(7).toDouble();
            e.frequencyHz = q.value(8).toInt();
            e.sentText = q.value(9).toString();
            e.copiedText = q.value(10).toString();
            e.sentLength = q.value(11).toInt();
            e.distance = q.value(12).toInt();
            e.accuracy = q.value(13).toDouble();
            out.append(e);
        }
    });
    return out;
}

QMap<QString, CharacterCount> ProgressDatabase::signTotals(const QString &kind, int lastExercises) const
{
    QMap<QString, CharacterCount> out;
    read([&](QSqlQuery &q) {
        // The inner query picks the newest exercises of the kind, and the outer one adds up their
        // signs. The limit therefore counts exercises, not rows of signs.
        q.prepare(QStringLiteral("SELECT s.sign, SUM(s.sent), SUM(s.errors) FROM exercise_sign s"
                                 " WHERE s.exercise_id IN (SELECT id FROM exercise WHERE kind = ?"
                                 "   ORDER BY started_at DESC, id DESC LIMIT ?)"
                                 " GROUP BY s.sign"));
        q.addBindValue(kind);
        // SQLite reads a negative LIMIT as no limit, so 10 gives the ten newest exercises, while 0
        // or less gives the whole history.
        q.addBindValue(lastExercises > 0 ? lastExercises : -1);
        if (!q.exec())
            return;
        while (q.next())
            out.insert(q.value(0).toString(), {q.value(1).toInt(), q.value(2).toInt()});
    });
    return out;
}

QMap<QDate, double> ProgressDatabase::minutesPerDay() const
{
    QMap<QDate, double> out;
    read([&](QSqlQuery &q) {
        if (!q.exec(QStringLiteral("SELECT started_at, duration_ms FROM exercise")))
            return;
        while (q.next()) {
            const QDateTime t = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);
            // Days are the learner's local days although times are stored in UTC: 23:30 UTC counts
            // for the following day at UTC+2. A missing day starts at 0.0, so 90000 ms adds 1.5
            // minutes; days without practice do not appear in the map.
            out[t.toLocalTime().date()] += q.value(1).toDouble() / 60000.0;
        }
    });
    return out;
}

QMap<QString, int> ProgressDatabase::exerciseCounts() const
{
    QMap<QString, int> out;
    read([&](QSqlQuery &q) {
        if (q.exec(QStringLiteral("SELECT kind, COUNT(*) FROM exercise GROUP BY kind"))) {
            while (q.next())
                out.insert(q.value(0).toString(), q.value(1).toInt());
        }
        // Card reviews have a table of their own and are entered as one more kind. They are left
        // out at zero, matching GROUP BY, which yields no row for a kind without exercises. If
        // this query fails, the counts gathered above still stand.
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM telegraph_card_review")) && q.next()
            && q.value(0).toInt() > 0)
            out.insert(cardReviewKind(), q.value(0).toInt());
    });
    return out;
}

QString ProgressDatabase::historyCsv() const
{
    // One table for every kind: the columns a kind does not have stay empty.
    // An accuracy needs something that was asked for: free sending has none
    // and shows its timing score instead.
    QString csv = QStringLiteral(
        "id,kind,started_at,duration_s,material,lesson,character_wpm,effective_wpm,frequency_hz,"
        "sent_signs,distance,accuracy,timing_score,translation_accuracy,missed,card_box,"
        "sent_text,copied_text,translated_text\r\n");
    // The time is kept beside the finished line, so that the two sources can be merged without
    // taking the line apart again.
    struct Row {
        QString at;
        QString line;
    };
    QList<Row> rows;
    const auto number = [](const QVariant &v, int decimals = -1) {
        // NULL becomes an empty cell, not 0, so "not measured" stays distinct from a real zero.
        // With 4 decimals 0.9 gives 0.9000, without a count 20 gives 20. QString::number() writes
        // a point in every locale, so a number never contains the separator.
        if (v.isNull())
            return QString();
        return decimals < 0 ? QString::number(v.toDouble()) : QString::number(v.toDouble(), 'f', decimals);
    };
    // Marks the border between the two parts of `rows`. inplace_merge needs each part sorted by
    // itself, and at equal times it puts the exercise before the review. If the first query fails,
    // the border is 0 and the merge still holds.
    qsizetype exerciseRows = 0;
    read([&](QSqlQuery &q) {
        // The left joins keep exercises that have no row in the sending or telegram table; those
        // columns arrive as NULL and end up as empty cells.
        if (q.exec(QStringLiteral(
                "SELECT e.id, e.kind, e.started_at, e.duration_ms, e.material, e.lesson, e.character_wpm,"
                " e.effective_wpm, e.frequency_hz, e.sent_count, e.distance, e.accuracy, s.timing_score,"
                " t.translation_accuracy, t.missed, e.sent_text, e.copied_text, t.translated_text"
                " FROM exercise e"
                " LEFT JOIN sending_exercise s ON s.exercise_id = e.id"
                " LEFT JOIN telegram_drill t ON t.exercise_id = e.id"
                " ORDER BY e.started_at, e.id"))) {
            while (q.next()) {
                const bool asked = q.value(9).toInt() > 0;
                // The cells must follow the header's order and number, empty ones included; one
                // missing would shift all the columns after it. Text columns that may hold commas
                // or line breaks go through csvCell().
                const QStringList cells{
                    q.value(0).toString(),
                    csvCell(q.value(1).toString(), true),
                    q.value(2).toString(),
                    QString::number(q.value(3).toDouble() / 1000.0, 'f', 1),
                    csvCell(q.value(4).toString(), true),
                    q.value(5).isNull() ? QString() : q.value(5).toString(),
                    number(q.value(6)),
                    number(q.value(7)),
                    q.value(8).toString(),
                    q.value(9).toString(),
                    q.value(10).toString(),
                    asked ? number(q.value(11), 4) : QString(),
                    q.value(12).isNull() ? QString() : q.value(12).toString(),
                    number(q.value(13), 4),
                    csvCell(q.value(14).toString(), true),
                    QString(),
                    csvCell(q.value(15).toString(), true),
                    csvCell(q.value(16).toString(), true),
                    csvCell(q.value(17).toString(), true),
                };
                rows.append({q.value(2).toString(), cells.join(u',')});
            }
        }
        exerciseRows = rows.size();
        // A card review: the character asked about, which way, whether it
        // was right, and the box it went to.
        if (q.exec(QStringLiteral("SELECT id, character, direction, reviewed_ms, correct, box_after"
                                  " FROM telegraph_card_review ORDER BY reviewed_ms, id"))) {
            while (q.next()) {
                const bool right = q.value(4).toBool();
                // Reviews store milliseconds since the epoch. Turning them into the same UTC text
                // as started_at is what lets the merge compare the two.
                const QString at = isoUtc(QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC));
                // A review is written as an exercise with one sign: one asked, distance 0 and
                // accuracy 1.0000 when right, distance 1 and 0.0000 when wrong. The direction
                // takes the material column and the character the sent text.
                const QStringList cells{
                    q.value(0).toString(),
                    cardReviewKind(),
                    at,
                    QString(),
                    q.value(2).toInt() == 1 ? QStringLiteral("code-to-character")
                                            : QStringLiteral("character-to-code"),
                    QString(),
                    QString(),
                    QString(),
                    QString(),
                    QStringLiteral("1"),
                    right ? QStringLiteral("0") : QStringLiteral("1"),
                    right ? QStringLiteral("1.0000") : QStringLiteral("0.0000"),
                    QString(),
                    QString(),
                    QString(),
                    q.value(5).toString(),
                    csvCell(q.value(1).toString(), true),
                    QString(),
                    QString(),
                };
                rows.append({at, cells.join(u',')});
            }
        }
    });
    // Both parts are in time order, and ISO times in UTC sort as text.
    std::inplace_merge(rows.begin(), rows.begin() + exerciseRows, rows.end(),
                       [](const Row &a, const Row &b) { return a.at < b.at; });
    for (const Row &r : rows)
        csv += r.line + QStringLiteral("\r\n");
    return csv;
}

namespace {

// Whether `path` is a whole progress file that this program can use: empty,
// or in a few words why not (the details go to the log). Read only; the
// file is not changed.
QString unusableBackup(const QString &path)
{
    // A connection of its own leaves m_connection alone, which stays open during a backup and
    // until a restore has passed this check.
    const QString name = newConnectionName();
    QString problem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // Opened read only, a path that does not exist is an error; by default SQLite would create
        // an empty database there.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        const auto failed = [&](const QSqlError &error) {
            qCInfo(progressLog).noquote() << "backup" << path << "unusable:" << error.text();
            const int code = sqliteCode(error);
            return code == kSqliteCorrupt || code == kSqliteNotADatabase
                ? QCoreApplication::translate("vantrel::training::ProgressDatabase", "文件已损坏")
                : QCoreApplication::translate("vantrel::training::ProgressDatabase", "文件无法读取");
        };
        if (!db.open()) {
            problem = failed(db.lastError());
        } else {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                problem = failed(q.lastError());
            } else {
                QStringList findings;
                while (q.next())
                    findings << q.value(0).toString();
                // As in check(), a scan that broke off must not pass for a finished one.
                if (q.lastError().isValid()) {
                    problem = failed(q.lastError());
                } else if (findings != QStringList{QStringLiteral("ok")}) {
                    qCInfo(progressLog).noquote()
                        << "backup" << path << "fails the integrity check:" << findings;
                    problem =
                        QCoreApplication::translate("vantrel::training::ProgressDatabase", "文件已损坏");
                }
            }
            if (problem.isEmpty()) {
                const std::optional<int> version = schemaVersionOf(db);
                // The version number alone proves little, because any program may set one in its
                // own SQLite file. The exercise table has to be there as well.
                const bool hasExercises =
                    q.exec(QStringLiteral(
                        "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'exercise'"))
                    && q.next();
                // Version 0 is turned down here, although finishOpening() accepts it: an empty
                // file passes the integrity check, and restoring it would replace the history with
                // nothing.
                if (!version)
                    problem = failed(db.lastError());
                else if (*version > latestSchemaVersion())
                    problem = QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                                          "它来自更新版本的程序");
                else if (*version < 1 || !hasExercises)
                    problem = QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                                          "它不是本程序的学习记录文件");
            }
        }
        db.close();
    }
    // Runs after the block, when the query and the handle are gone, as Qt requires for removing a
    // connection.
    QSqlDatabase::removeDatabase(name);
    return problem;
}

// Removes a database together with the companions SQLite may leave beside it. A stale journal next
// to a new file of the same name could be taken for that file's own. Names that do not exist are
// passed over.
void removeWithJournal(const QString &path)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

bool ProgressDatabase::backupTo(const QString &target)
{
    const QString shown = QDir::toNativeSeparators(target);
    if (!isOpen()) {
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                           "学习记录文件没有打开，无法备份。"));
        return false;
    }
    // VACUUM INTO reads the file in one read transaction: a consistent
    // snapshot, while this or another program goes on writing. It wants a
    // new file, and the target is replaced only once the copy is whole.
    const QString partial = target + QStringLiteral(".part");
    // VACUUM INTO refuses a target that already has content, so the remains of an interrupted
    // backup are cleared first.
    removeWithJournal(partial);
    QString problem;
    {
        QSqlQuery q(QSqlDatabase::database(m_connection, false));
        q.prepare(QStringLiteral("VACUUM INTO ?"));
        // The path is bound as a value, so quotes in a file name need no escaping.
        q.addBindValue(partial);
        if (!q.exec())
            problem = q.lastError().text();
    }
    // The copy has to pass the same test that restoreFrom() applies later, before it may replace
    // an older backup.
    if (problem.isEmpty())
        problem = unusableBackup(partial);
    if (problem.isEmpty()) {
        std::error_code error;
        // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do.
        // Both names lie in the same folder, so no copy between file systems is needed, and the
        // error_code form reports a failure without throwing.
        std::filesystem::rename(std::filesystem::path(QFile::encodeName(partial).toStdString()),
                                std::filesystem::path(QFile::encodeName(target).toStdString()), error);
        if (error)
            problem = QString::fromLocal8Bit(error.message());
    }
    // Whichever step failed, the target has not been replaced yet, so an earlier backup under that
    // name is still there. Only the partial copy is removed.
    if (!problem.isEmpty()) {
        removeWithJournal(partial);
        report(
            QCoreApplication::translate("vantrel::training::ProgressDatabase", "无法把学习记录备份到 %1：%2")
                .arg(shown, problem));
        return false;
    }
    return true;
}

bool ProgressDatabase::restoreFrom(const QString &source, QString *keptAs)
{
    const QString shown = QDir::toNativeSeparators(source);
    // Only a path from an earlier open() is needed, not an open file: a history that failed to
    // open can still be replaced by a backup.
    if (m_path.isEmpty()) {
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                           "学习记录文件没有打开，无法恢复。"));
        return false;
    }
    // The backup is copied beside the file and checked there, so that what
    // replaces the file is exactly what passed the checks.
    const QString staged = m_path + QStringLiteral(".restoring");
    // QFile::copy does not overwrite, so a leftover from an interrupted restore would make the
    // copy fail.
    removeWithJournal(staged);
    if (!QFile::copy(source, staged)) {
        QFile in(source);
        in.open(QIODevice::ReadOnly);
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                           "无法读取备份文件 %1：%2。学习记录没有改动。")
                   .arg(shown, in.errorString()));
        removeWithJournal(staged);
        return false;
    }
    // The copy takes over the permissions of the source. A backup from a read-only medium would
    // otherwise become a progress file that can only be read.
    QFile::setPermissions(staged, QFile::ReadOwner | QFile::WriteOwner);
    const QString problem = unusableBackup(staged);
    if (!problem.isEmpty()) {
        removeWithJournal(staged);
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                           "备份文件 %1 不能用来恢复：%2。学习记录没有改动。")
                   .arg(shown, problem));
        return false;
    }

    // Noted before close(), because refuse() opens the file again only if it was open before.
    const bool wasOpen = isOpen();
    // Closing folds the journal into the main file before it is moved; scores still in the journal
    // would otherwise be missing from the file kept aside. Everything up to here left the current
    // history untouched.
    close();
    // Common way out once the file has been closed: it clears the staged copy, reopens the old
    // file if needed, reports and returns false. The old file must be back at m_path before this
    // is called.
    const auto refuse = [&](const QString &why) {
        removeWithJournal(staged);
        if (wasOpen)
            open(m_path);
        report(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                           "无法恢复学习记录：%1。学习记录没有改动。")
                   .arg(why));
        return false;
    };
    // A journal left after closing belongs to another program that still
    // has the file open; the file cannot be swapped under it.
    if (QFileInfo::exists(m_path + QStringLiteral("-wal"))
        || QFileInfo::exists(m_path + QStringLiteral("-shm")))
        return refuse(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                                  "另一个程序正在使用学习记录文件，请先关闭它"));
    QString aside;
    if (QFileInfo::exists(m_path)) {
        // The present history is renamed, not deleted, so the learner can return to it; its name
        // goes out through `keptAs`.
        aside = unusedName(m_path + QStringLiteral(".before-restore-"));
        if (!QFile::rename(m_path, aside))
            return refuse(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                                      "无法把现在的学习记录文件移到一旁"));
    }
    if (!QFile::rename(staged, m_path)) {
        // The old file goes back before refuse() runs, since reopening an empty path would create
        // a new, empty history.
        if (!aside.isEmpty())
            QFile::rename(aside, m_path);
        return refuse(QCoreApplication::translate("vantrel::training::ProgressDatabase",
                                                  "无法把备份放到学习记录文件的位置"));
    }
    // Empty when there was no file to keep. It is set before the final open(), so the caller
    // learns the name even if that fails.
    if (keptAs)
        *keptAs = aside;
    // The restored file goes through the ordinary opening, which also brings an older backup up to
    // the current schema. A false here comes from that opening; the backup is already in place by
    // then.
    return open(m_path);
}

} // namespace vantrel::training
