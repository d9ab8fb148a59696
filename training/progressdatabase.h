// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "notifier.h"
#include "scoring.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <optional>

class QSqlQuery;

namespace vantrel::training {

// One finished exercise as it is stored.
struct ExerciseRecord {
    qint64 id = 0; // given by addExercise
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
// whole or not at all, and a crash never harms what was stored before.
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
    // schema up to date. A file that is damaged or not a database at all is
    // moved aside untouched (its name gets ".damaged-" and the time), the
    // user is told where it went, and a fresh file is started. A file written
    // by a newer version is left alone and not used. Returns whether the
    // file is open; if not, the user has been told why.
    bool open(const QString &path = defaultPath());
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }
    // Where a damaged file was put by the last open(), or empty.
    QString setAsidePath() const { return m_setAside; }

    // Runs `work` inside one transaction: committed when it returns true,
    // rolled back when it returns false or a statement failed. A failure is
    // told to the user. Returns whether the transaction was committed.
    bool write(const std::function<bool(QSqlQuery &)> &work);
    // Runs `work` with a query on the open file; false when it is not open.
    bool read(const std::function<void(QSqlQuery &)> &work) const;

    // Stores an exercise with its per-sign counts; gives its id. A page with
    // tables of its own writes its rows in `more`, given the new id, in the
    // same transaction: false from it undoes the whole exercise.
    std::optional<qint64> addExercise(const ExerciseRecord &exercise,
                                      const std::function<bool(QSqlQuery &, qint64 id)> &more = {});
    // Exercises of one kind, oldest first, without their per-sign counts.
    QList<ExerciseRecord> exercises(const QString &kind = QStringLiteral("copy")) const;
    // Sent and error counts per sign over the most recent `lastExercises`
    // exercises of a kind (all when 0).
    QMap<QString, CharacterCount> signTotals(const QString &kind = QStringLiteral("copy"),
                                             int lastExercises = 0) const;
    // Minutes practised per local calendar day, all kinds together.
    QMap<QDate, double> minutesPerDay() const;

    // The exercise history as CSV (RFC 4180, a header line, UTF-8 text).
    QString historyCsv() const;

private:
    bool openFile(const QString &path, QString *problem);
    bool looksDamaged(QString *problem);
    QString setAside(const QString &path);
    void report(const QString &text) const;

    vantrel::Notifier &m_notifier;
    QString m_connection;
    QString m_path;
    QString m_setAside;
};

} // namespace vantrel::training
