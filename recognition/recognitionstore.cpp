// SPDX-License-Identifier: GPL-3.0-or-later
#include "recognitionstore.h"

#include "progressdatabase.h"

#include <QSqlQuery>
#include <QVariant>

namespace vantrel::recognition {

// Turns a finished run's per-character counts into a general exercise record plus one reaction row
// per sign, and later sums those rows back into the same statistics type. The two directions meet
// in the recognition_sign table, tied to exercises by id and picked out by the shared kind.
std::optional<qint64> storeRecognition(training::ProgressDatabase &db, const RecognitionRun &run)
{
    training::ExerciseRecord e;
    e.kind = kRecognitionKind;
    e.startedAt = run.startedAt;
    e.durationMs = run.durationMs;
    e.material = QStringLiteral("koch");
    e.lesson = run.lesson;
    e.characterWpm = run.characterWpm;
    e.effectiveWpm = run.characterWpm;
    e.frequencyHz = run.frequencyHz;
    e.sentText = run.asked;
    e.copiedText = run.answered;
    int asked = 0;
    int correct = 0;
    for (auto it = run.stats.cbegin(); it != run.stats.cend(); ++it) {
        // The second number is errors, not right answers: u asked once and missed becomes {1, 1}.
        e.perCharacter.insert(it.key(), {it->asked, it->asked - it->correct});
        asked += it->asked;
        correct += it->correct;
    }
    e.sentLength = asked;
    e.distance = asked - correct;
    // With 4 asked and 3 correct, distance is 1 and accuracy 0.75; an empty run gives 0 instead of
    // dividing by zero.
    e.accuracy = asked > 0 ? double(correct) / asked : 0;
    return db.addExercise(e, [&run](QSqlQuery &q, qint64 id) {
        q.prepare(
            QStringLiteral("INSERT INTO recognition_sign (exercise_id, sign, asked, correct, reaction_sum_ms)"
                           " VALUES (?, ?, ?, ?, ?)"));
        for (auto it = run.stats.cbegin(); it != run.stats.cend(); ++it) {
            // Values bind by position, so this order must match the column list.
            q.addBindValue(id);
            q.addBindValue(it.key());
            q.addBindValue(it->asked);
            q.addBindValue(it->correct);
            q.addBindValue(it->reactionSumMs);
            if (!q.exec())
                return false;
        }
        return true;
    });
}

QMap<QString, CharacterStats> reactionTotals(const training::ProgressDatabase &db, int lastRuns)
{
    QMap<QString, CharacterStats> out;
    db.read([&](QSqlQuery &q) {
        q.prepare(
            QStringLiteral("SELECT sign, SUM(asked), SUM(correct), SUM(reaction_sum_ms) FROM recognition_sign"
                           " WHERE exercise_id IN (SELECT id FROM exercise WHERE kind = ?"
                           "   ORDER BY started_at DESC, id DESC LIMIT ?)"
                           " GROUP BY sign"));
        q.addBindValue(kRecognitionKind);
        // SQLite reads a negative LIMIT as no limit.
        q.addBindValue(lastRuns > 0 ? lastRuns : -1);
        if (!q.exec())
            return;
        // Sums, not means, are read back, so 900 ms over 2 answers and 300 over 1 average to 400.
        while (q.next())
            out.insert(q.value(0).toString(),
                       CharacterStats{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDouble()});
    });
    return out;
}

} // namespace vantrel::recognition
