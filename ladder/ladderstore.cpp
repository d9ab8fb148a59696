// SPDX-License-Identifier: GPL-3.0-or-later
#include "ladderstore.h"

#include "progressdatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace vantrel::ladder {

namespace {

// Writes ladder runs to the progress database and reads them back. A run becomes one exercise row,
// one callsign_ladder row with its totals, and one callsign_ladder_call row for each call, all
// tied together by the exercise id. The run lists share this SELECT and differ only in order and
// limit; summaries() reads its columns by position, so a change to their order must be made there
// too.
const QString kSummaryColumns =
    QStringLiteral("SELECT e.id, e.started_at, l.score, l.top_wpm, l.calls_right, "
                   "l.calls_total FROM callsign_ladder l JOIN exercise e ON "
                   "e.id = l.exercise_id");

// A limit of 0 or more is bound to the one placeholder the SQL must then have; a negative limit
// means the SQL has none. A query that fails gives an empty list, just like a file without runs.
QList<RunSummary> summaries(const training::ProgressDatabase &db, const QString &sql, int limit)
{
    QList<RunSummary> runs;
    db.read([&](QSqlQuery &q) {
        q.prepare(sql);
        if (limit >= 0)
            q.addBindValue(limit);
        if (!q.exec())
            return;
        while (q.next()) {
            RunSummary r;
            r.id = q.value(0).toLongLong();
            r.startedAt = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
            r.score = q.value(2).toInt();
            r.topWpm = q.value(3).toDouble();
            r.callsRight = q.value(4).toInt();
            r.callsTotal = q.value(5).toInt();
            runs << r;
        }
    });
    return runs;
}

} // namespace

std::optional<qint64> saveRun(training::ProgressDatabase &db, const LadderRun &run)
{
    if (run.calls.isEmpty())
        return std::nullopt;
    QStringList sent, copied;
    int score = 0, right = 0;
    double top = 0;
    for (const CallResult &c : run.calls) {
        // Both texts are joined with blanks below, so each call must be a single word: a copy
        // typed as "k1 ab" goes in as "k1ab".
        sent << c.sent;
        // A call left empty keeps its place, so that the two texts line up.
        copied << (c.copied.trimmed().isEmpty() ? QStringLiteral("-") : c.copied.simplified().remove(u' '));
        score += c.points;
        if (c.right) {
            ++right;
            // Right calls count here even when they were repeated, as in Ladder::submit(), though
            // they earn no points.
            top = std::max(top, c.wpm);
        }
    }
    training::ExerciseRecord e;
    e.kind = kLadderKind;
    e.startedAt = run.startedAt;
    e.durationMs = run.durationMs;
    e.material = QStringLiteral("calls");
    e.characterWpm = run.settings.startWpm;
    e.effectiveWpm = run.settings.startWpm;
    e.frequencyHz = run.frequencyHz;
    e.sentText = sent.join(u' ');
    e.copiedText = copied.join(u' ');
    // Scores the joined texts as a whole, so both must be set first. The ladder's own points are
    // kept apart, in callsign_ladder.
    e.setScore(training::scoreCopy(e.sentText, e.copiedText));
    // The callback receives the id of the new exercise row, which both inserts need as their key.
    // Returning false reports a failed insert, so that the run is not kept in part.
    return db.addExercise(e, [&](QSqlQuery &q, qint64 id) {
        q.prepare(QStringLiteral(
            "INSERT INTO callsign_ladder (exercise_id, score, top_wpm, lowest_wpm, highest_wpm,"
            " calls_right, calls_total) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        // The values are bound by position and must follow the column list above.
        for (const QVariant &v :
             {QVariant(id), QVariant(score), QVariant(top), QVariant(run.settings.lowestWpm),
              QVariant(run.settings.highestWpm), QVariant(right), QVariant(run.calls.size())})
            q.addBindValue(v);
        if (!q.exec())
            return false;
        q.prepare(QStringLiteral("INSERT INTO callsign_ladder_call (exercise_id, position, sent, copied, wpm,"
                                 " repeated, distance, points) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        // The statement is prepared once and run for each call; after exec(), addBindValue()
        // starts again at the first placeholder. The index becomes the position that runCalls()
        // sorts by.
        for (int i = 0; i < run.calls.size(); ++i) {
            const CallResult &c = run.calls.at(i);
            // The copy is stored here as typed, without the "-" or the removed blanks of the
            // joined text.
            for (const QVariant &v :
                 {QVariant(id), QVariant(i), QVariant(c.sent), QVariant(c.copied), QVariant(c.wpm),
                  QVariant(int(c.repeated)), QVariant(c.distance), QVariant(c.points)})
                q.addBindValue(v);
            if (!q.exec())
                return false;
        }
        return true;
    });
}

QList<RunSummary> bestRuns(const training::ProgressDatabase &db, int count)
{
    // A negative count is raised to 0, which returns no runs; passed on as it is, it would leave
    // the LIMIT placeholder unbound.
    return summaries(db,
                     kSummaryColumns + QStringLiteral(" ORDER BY l.score DESC, e.started_at, e.id LIMIT ?"),
                     std::max(0, count));
}

QList<RunSummary> allRuns(const training::ProgressDatabase &db)
{
    return summaries(db, kSummaryColumns + QStringLiteral(" ORDER BY e.started_at, e.id"), -1);
}

QList<CallResult> runCalls(const training::ProgressDatabase &db, qint64 id)
{
    QList<CallResult> calls;
    db.read([&](QSqlQuery &q) {
        q.prepare(
            QStringLiteral("SELECT sent, copied, wpm, repeated, distance, points FROM callsign_ladder_call"
                           " WHERE exercise_id = ? ORDER BY position"));
        q.addBindValue(id);
        if (!q.exec())
            return;
        while (q.next()) {
            CallResult c;
            c.sent = q.value(0).toString();
            c.copied = q.value(1).toString();
            c.wpm = q.value(2).toDouble();
            c.repeated = q.value(3).toBool();
            c.distance = q.value(4).toInt();
            c.points = q.value(5).toInt();
            // The sign count and the right flag are not stored, so they are worked out again by
            // the rule submit() uses. The alignment is not restored and stays empty.
            c.signs = int(training::scoringSigns(c.sent).size());
            c.right = c.distance == 0 && c.signs > 0;
            calls << c;
        }
    });
    return calls;
}

} // namespace vantrel::ladder
