// SPDX-License-Identifier: GPL-3.0-or-later
#include "sendingprogress.h"

#include "handkeying.h"
#include "kochsending.h"
#include "progressdatabase.h"
#include "scoring.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace vantrel::sending {

// Saves sending exercises to the progress database and reads them back as history. Storing fills a
// general exercise record, scores the text, settles the Koch verdict, and then writes the timing
// row and one row per fault kind that occurred. Loading joins the general and sending rows first
// and attaches the faults in a second query. Drill and fault names are the stored keys that link
// both directions, so changing a name affects how existing rows are read.
QString drillName(Drill drill)
{
    switch (drill) {
    case Drill::Free: return QStringLiteral("free");
    case Drill::Copy: return QStringLiteral("copy");
    case Drill::Echo: return QStringLiteral("echo");
    case Drill::Koch: return QStringLiteral("koch");
    }
    return {};
}

QString keyerModeName(KeyerMode mode)
{
    switch (mode) {
    case KeyerMode::Straight: return QStringLiteral("straight");
    case KeyerMode::IambicA: return QStringLiteral("iambic-a");
    case KeyerMode::IambicB: return QStringLiteral("iambic-b");
    }
    return {};
}

std::optional<qint64> storeSendingExercise(training::ProgressDatabase &db, const SendingExercise &e,
                                           int frequencyHz, qint64 replacing)
{
    training::ExerciseRecord record;
    record.id = replacing;
    record.kind = kSendingKind;
    record.startedAt = e.startedAt;
    record.durationMs = e.durationMs;
    record.material = drillName(e.drill);
    // Both speeds are the one measured from the keying; the keyer's own setting goes into the
    // sending row as keyer_wpm.
    record.characterWpm = e.diagnostics.wpm;
    record.effectiveWpm = e.diagnostics.wpm;
    record.frequencyHz = frequencyHz;
    // An empty text is stored as one, not as a missing value.
    record.sentText = QStringLiteral("");
    record.copiedText = e.decoded.isNull() ? QStringLiteral("") : e.decoded;
    if (e.drill != Drill::Free) {
        // The target as a faultless reading gives it, so "<AR>" and a keyed
        // ".-.-." (read "+") count as the same sign.
        if (!e.target.isNull())
            record.sentText = e.target;
        // The score uses the normalized target while sentText keeps the text as shown. It must be
        // set before the verdict below, which reads record.accuracy and not the accuracy carried
        // by the exercise.
        record.setScore(training::scoreCopy(readBack(e.target), e.decoded));
    } else {
        // Nothing was asked for, so there is no accuracy (none is shown
        // or exported): the text counts in the history and the practice
        // time, its timing score in the sending tables.
        record.sentLength = 0;
        record.distance = 0;
        record.accuracy = 0;
    }
    const Diagnostics &d = e.diagnostics;
    // The verdict is kept as it was given: a later change of the pass rule
    // does not take a lesson back.
    QVariant kochLesson(QMetaType(QMetaType::Int));
    // Typed but null, so drills other than Koch store NULL in both columns. Reading turns that
    // into lesson 0 and not passed.
    QVariant passed(QMetaType(QMetaType::Int));
    if (e.drill == Drill::Koch) {
        kochLesson = e.kochLesson;
        passed = judgeKochSending(record.accuracy, d, qsizetype(e.decodedCharacters)).passed() ? 1 : 0;
    }
    // The sending rows need the exercise's id, so they are written in this callback once it is
    // known. Returning false tells addExercise that a statement failed.
    return db.addExercise(record, [&](QSqlQuery &q, qint64 id) {
        q.prepare(QStringLiteral(
            "INSERT INTO sending_exercise (exercise_id, drill, keyer_mode, keyer_wpm, marks, timing_score,"
            " wpm, dot_ms, dash_ms, dash_dot_ratio, dot_spread, dash_spread, element_gap_dots,"
            " character_gap_dots, word_gap_dots, unit_variation, koch_lesson, koch_passed)"
            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // Values are bound by position, so this list must keep the order of the columns named in
        // the INSERT. A new column needs a name, a placeholder and a value at the same place.
        for (const QVariant &v :
             {QVariant(id), QVariant(drillName(e.drill)), QVariant(keyerModeName(e.mode)),
              QVariant(e.keyerWpm), QVariant(d.marks), QVariant(d.score()), QVariant(d.wpm),
              QVariant(d.dotMs), QVariant(d.dashMs), QVariant(d.dashDotRatio), QVariant(d.dotSpread),
              QVariant(d.dashSpread), QVariant(d.elementGapUnits), QVariant(d.characterGapUnits),
              QVariant(d.wordGapUnits), QVariant(d.unitVariation), kochLesson, passed})
            q.addBindValue(v);
        if (!q.exec())
            return false;
        q.prepare(
            QStringLiteral("INSERT INTO sending_fault (exercise_id, fault, count, mean_dots, characters)"
                           " VALUES (?, ?, ?, ?, ?)"));
        for (int f = 0; f < kFaultCount; ++f) {
            const FaultReport &r = d.faults[std::size_t(f)];
            // Skipped before anything is bound. The statement is prepared once and run for each
            // remaining kind, and a partly bound round would shift the values of the next.
            if (r.count == 0)
                continue;
            q.addBindValue(id);
            q.addBindValue(faultName(Fault(f)));
            q.addBindValue(r.count);
            q.addBindValue(r.mean);
            // An empty list joins to a null text, which the column refuses.
            const QString where = e.faultSigns[std::size_t(f)].join(u' ');
            q.addBindValue(where.isNull() ? QStringLiteral("") : where);
            if (!q.exec())
                return false;
        }
        return true;
    });
}

QList<SendingHistoryEntry> sendingHistory(const training::ProgressDatabase &db)
{
    // Filled inside the read callback. If the first query fails the list stays empty; if only the
    // fault query fails, the entries are returned without faults.
    QList<SendingHistoryEntry> out;
    db.read([&](QSqlQuery &q) {
        q.prepare(QStringLiteral(
            "SELECT e.id, e.started_at, s.drill, e.accuracy, s.timing_score, s.wpm, s.dash_dot_ratio,"
            " s.koch_lesson, s.koch_passed"
            " FROM exercise e JOIN sending_exercise s ON s.exercise_id = e.id"
            " WHERE e.kind = ? ORDER BY e.started_at, e.id"));
        q.addBindValue(kSendingKind);
        if (!q.exec())
            return;
        while (q.next()) {
            SendingHistoryEntry h;
            h.id = q.value(0).toLongLong();
            h.startedAt = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
            const QString drill = q.value(2).toString();
            // An unknown name falls back to free sending, and its accuracy is then reported as -1
            // as well.
            h.drill = drill == QLatin1String("copy") ? Drill::Copy
                : drill == QLatin1String("echo")     ? Drill::Echo
                : drill == QLatin1String("koch")     ? Drill::Koch
                                                     : Drill::Free;
            // Free sending is stored with accuracy 0, which would look like a total failure, so
            // the "no accuracy" marker is restored here.
            h.accuracy = h.drill == Drill::Free ? -1 : q.value(3).toDouble();
            h.timingScore = q.value(4).toInt();
            h.wpm = q.value(5).toDouble();
            h.dashDotRatio = q.value(6).toDouble();
            h.kochLesson = q.value(7).toInt();
            h.passed = q.value(8).toInt() == 1;
            out.append(h);
        }
        if (!q.exec(QStringLiteral("SELECT exercise_id, fault, count FROM sending_fault")))
            return;
        // Maps exercise ids to positions in the list, so each fault row finds its entry without a
        // search. The list must not be reordered after this.
        QHash<qint64, qsizetype> at;
        for (qsizetype i = 0; i < out.size(); ++i)
            at.insert(out.at(i).id, i);
        while (q.next()) {
            const auto it = at.constFind(q.value(0).toLongLong());
            // The fault query has no filter on kind, so rows whose exercise is not in the list are
            // passed over.
            if (it != at.cend())
                out[*it].faults.insert(q.value(1).toString(), q.value(2).toInt());
        }
    });
    return out;
}

} // namespace vantrel::sending
