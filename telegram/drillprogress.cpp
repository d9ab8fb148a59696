// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillprogress.h"

#include "progressdatabase.h"

#include <QSqlQuery>
#include <QVariant>

namespace vantrel::telegram {

// Keeps telegram drills in the progress database and reads them back for the history. A drill is
// spread over two rows: the general exercise record holds the copy step's texts and score, and a
// telegram_drill row with the same exercise id holds the translation step and keying settings. The
// history joins the two on that id, so an exercise without its telegram_drill row does not appear.
std::optional<qint64> storeTelegramDrill(training::ProgressDatabase &db, const DrillResult &d,
                                         int frequencyHz)
{
    training::ExerciseRecord record;
    record.kind = kTelegramDrillKind;
    record.startedAt = d.startedAt;
    record.durationMs = d.durationMs;
    record.material = d.material;
    record.characterWpm = d.keying.speed.characterWpm;
    record.effectiveWpm = d.keying.speed.effectiveWpm;
    record.frequencyHz = frequencyHz;
    record.sentText = groupsText(d.groups);
    record.copiedText = d.copied;
    // Counts the signs of the keyed codes, not groups: 25 groups with four-digit codes give 100.
    record.sentLength = d.copy.sent;
    record.distance = d.copy.distance;
    record.accuracy = d.copy.accuracy;
    int keyedGroups = 0;
    for (const TelegramGroup &g : d.groups)
        keyedGroups += g.keyed() ? 1 : 0;
    // The detail row needs the exercise's id, so it is written in this callback, which receives
    // the id and reports by its return value whether the insert worked.
    return db.addExercise(record, [&](QSqlQuery &q, qint64 id) {
        q.prepare(QStringLiteral(
            "INSERT INTO telegram_drill (exercise_id, groups, characters, translated_text, "
            "translation_correct,"
            " translation_total, translation_distance, translation_accuracy, missed, short_digits,"
            " group_gap_dots) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Values are bound by position: these eleven calls must stay in the order of the column
        // list above.
        q.addBindValue(id);
        q.addBindValue(keyedGroups);
        q.addBindValue(keyedCharacters(d.groups) + QStringLiteral(""));
        q.addBindValue(d.translated + QStringLiteral(""));
        q.addBindValue(d.translation.correct);
        q.addBindValue(d.translation.total);
        q.addBindValue(d.translation.distance);
        q.addBindValue(d.translation.accuracy);
        q.addBindValue(d.translation.missed.join(u' ') + QStringLiteral(""));
        q.addBindValue(d.keying.shortDigits ? 1 : 0);
        q.addBindValue(d.keying.groupGapDots);
        return q.exec();
    });
}

QList<DrillHistoryEntry> telegramDrillHistory(const training::ProgressDatabase &db)
{
    QList<DrillHistoryEntry> out;
    db.read([&](QSqlQuery &q) {
        q.prepare(
            QStringLiteral("SELECT e.id, e.started_at, e.accuracy, t.translation_accuracy, t.groups, t.missed"
                           " FROM exercise e JOIN telegram_drill t ON t.exercise_id = e.id"
                           " WHERE e.kind = ? ORDER BY e.started_at, e.id"));
        q.addBindValue(kTelegramDrillKind);
        // A failed query leaves the list empty, which callers cannot tell from having no drills.
        if (!q.exec())
            return;
        while (q.next()) {
            DrillHistoryEntry h;
            h.id = q.value(0).toLongLong();
            h.startedAt = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
            h.copyAccuracy = q.value(2).toDouble();
            h.translationAccuracy = q.value(3).toDouble();
            h.groups = q.value(4).toInt();
            // The reverse of the join with spaces on storing. Skipping empty parts makes an empty
            // text give an empty list rather than one blank character.
            h.missed = q.value(5).toString().split(u' ', Qt::SkipEmptyParts);
            out.append(h);
        }
    });
    return out;
}

} // namespace vantrel::telegram
