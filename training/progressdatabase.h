// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"
#include "scoring.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QLoggingCategory>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QSqlQuery;
class QSqlError;

namespace vantrel::training {

// What the progress file's checks found, in detail (off by default; turn on
// with QT_LOGGING_RULES="vantrel.progress.info=true").
Q_DECLARE_LOGGING_CATEGORY(progressLog)

// One finished exercise as it is stored.
struct ExerciseRecord {
    qint64 id = 0; // given by addExercise; when set, addExercise replaces that exercise
    QString kind = QStringLiteral("copy");
    QDateTime startedAt; // stored in UTC
    qint64 durationMs = 0;
    QString material; // "koch", "chars", "groups", "words", "qcodes", "calls", "file"
    int lesson = 0; // Koch lesson, 0 for other material
    double characterWpm = 20;
    double effectiveWpm = 20;
    int frequencyHz = 600;
    QString sentText;
    QString copiedText;
    int sentLength = 0;
    int distance = 0;
    double accuracy = 0;
    QMap<QString, CharacterCount> perCharacter;
    QList<Confusion> confusions;

    // Fills the score fields from a scoring result.
    void setScore(const CopyScore &score);
};

// The learner's progress file: a SQLite database (WAL journal) that keeps
// every exercise. Each write is one transaction, so an exercise is stored
// whole or not at all, and a crash never harms what was stored before; once
// a write has returned it survives a power loss too. close() leaves
// everything in the one file, so that copying it is a backup.
//
// Other practice pages keep their own tables in the same file: they append
// their schema steps (schema.h) and write and read through write() and
// read().
class ProgressDatabase {
public:
    explicit ProgressDatabase(vantrel::Notifier &notifier);
    ~ProgressDatabase();
    ProgressDatabase(const ProgressDatabase &) = delete;
    ProgressDatabase &operator=(const ProgressDatabase &) = delete;

    // progress.sqlite in the user's application data folder.
    static QString defaultPath();

    // Opens the file, creating it and its folder if needed, and brings its
    // schema up to date. Only a file SQLite finds damaged (not a database,
    // malformed, failing the quick check) is moved aside untouched (its name
    // gets ".damaged-" and the time), the user is told where it went, and a
    // fresh file is started. A file that is busy (another program holds its
    // lock; waited for busyTimeout() first) or that cannot be read, and one
    // written by a newer version or with a version number that is not ours,
    // is left where it is and not used. A file that can be read but not
    // written is opened for reading only. Returns whether the file is open;
    // if not, the user has been told why.
    bool open(const QString &path = defaultPath());
    // Writes everything back into the main file (a full checkpoint of the
    // journal) and closes it.
    void close();
    bool isOpen() const;
    // Open, but nothing can be written (the user was told once).
    bool isReadOnly() const { return m_readOnly; }
    QString path() const { return m_path; }
    // Where a damaged file was put by the last open(), or empty.
    QString setAsidePath() const { return m_setAside; }

    // How long to wait for another program that holds the file's lock, in
    // ms, when opening and when writing.
    void setBusyTimeout(int ms) { m_busyTimeoutMs = ms; }
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Runs `work` inside one transaction: committed when it returns true,
    // rolled back when it returns false or a statement failed. A failure is
    // told to the user. Returns whether the transaction was committed.
    bool write(const std::function<bool(QSqlQuery &)> &work);
    // Runs `work` with a query on the open file; false when it is not open.
    bool read(const std::function<void(QSqlQuery &)> &work) const;

    // Stores an exercise with its per-sign counts; gives its id. A page with
    // tables of its own writes its rows in `more`, given the new id, in the
    // same transaction: false from it undoes the whole exercise. With the
    // record's id set, the stored exercise of that id and all its rows are
    // replaced (an attempt stored as it goes on).
    std::optional<qint64> addExercise(const ExerciseRecord &exercise,
                                      const std::function<bool(QSqlQuery &, qint64 id)> &more = {});
    // Exercises of one kind, oldest first, without their per-sign counts.
    QList<ExerciseRecord> exercises(const QString &kind = QStringLiteral("copy")) const;
    // How many exercises of each kind are stored, code card reviews
    // (kCardReviewKind) included.
    QMap<QString, int> exerciseCounts() const;
    // Sent and error counts per sign over the most recent `lastExercises`
    // exercises of a kind (all when 0).
    QMap<QString, CharacterCount> signTotals(const QString &kind = QStringLiteral("copy"),
                                             int lastExercises = 0) const;
    // Minutes practised per local calendar day, all kinds together.
    QMap<QDate, double> minutesPerDay() const;

    // Every exercise of every kind and every code card review, oldest first,
    // as one CSV table with a kind column (RFC 4180, a header line, UTF-8
    // text); a column that does not apply to a kind is left empty.
    QString historyCsv() const;

    // Writes a consistent copy of the file to `target` (replacing it), also
    // while another program is writing to the file. False after telling the
    // user why.
    bool backupTo(const QString &target);
    // Replaces the file with the backup `source` once the backup has passed
    // the checks (a progress file of this or an older version, whole by
    // SQLite's integrity check); the file it replaces is kept beside it, its
    // name given in `keptAs`. A backup that fails the checks, or a file
    // another program still has open, leaves everything as it was. False
    // after telling the user why.
    bool restoreFrom(const QString &source, QString *keptAs = nullptr);

    // The kind under which code card reviews are counted and exported.
    static QString cardReviewKind() { return QStringLiteral("telegraph-card"); }

private:
    enum class FileState { Usable, Damaged, Busy, Unreadable };
    static FileState stateOf(const QSqlError &error);
    void dropConnection();
    FileState openAndCheck(const QString &path, QString *problem);
    FileState openFile(const QString &path, QString *problem);
    FileState check(QString *problem);
    bool finishOpening(const QString &path);
    QString setAside(const QString &path);
    void report(const QString &text) const;

    vantrel::Notifier &m_notifier;
    QString m_connection;
    QString m_path;
    QString m_setAside;
    bool m_readOnly = false;
    int m_busyTimeoutMs = 3000;
};

} // namespace vantrel::training
