// SPDX-License-Identifier: GPL-3.0-or-later
#include "dailystore.h"

#include "codecards.h"
#include "progresscardstore.h"
#include "progressdatabase.h"
#include "sendingprogress.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

namespace vantrel::daily {

namespace {

// Day keys are stored and compared as text in this one format. Writing with another would leave
// earlier rows unmatched by the daily_step lookup, and the finished days would no longer parse
// into the dates they stand for.
const QString kDayFormat = QStringLiteral("yyyy-MM-dd");

QDateTime storedTime(const QVariant &v)
{
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs);
}

// Converting to UTC first gives one form whatever zone the moment came in: 23:50 on 1 March at
// UTC+8 is written as 2026-03-01T15:50:00.000Z.
QString isoUtc(const QDateTime &t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

} // namespace

// Fills the history from three sources: the SQL below, the sending history and the card store. A
// query that fails is skipped and leaves its part empty, with no sign of it in the result.
History loadHistory(training::ProgressDatabase &db, const QDateTime &now, const QTimeZone &zone)
{
    History h;
    const QDate today = localDay(now, zone);
    db.read([&](QSqlQuery &q) {
        // A NULL lesson becomes 0, the value CopyResult uses for other material. The id breaks
        // ties between equal start times, so the order is the same on each run.
        if (q.exec(QStringLiteral("SELECT id, started_at, material, COALESCE(lesson, 0), character_wpm,"
                                  " effective_wpm, accuracy, sent_count FROM exercise WHERE kind = 'copy'"
                                  " ORDER BY started_at, id"))) {
            while (q.next()) {
                CopyResult c;
                c.at = storedTime(q.value(1));
                c.material = q.value(2).toString();
                c.lesson = q.value(3).toInt();
                c.characterWpm = q.value(4).toDouble();
                c.effectiveWpm = q.value(5).toDouble();
                c.accuracy = q.value(6).toDouble();
                c.sentLength = q.value(7).toInt();
                h.copies << c;
            }
        }
        // The ids again, in the same order, to hang the per-sign counts on.
        QHash<qint64, qsizetype> index;
        if (q.exec(QStringLiteral("SELECT id FROM exercise WHERE kind = 'copy' ORDER BY started_at, id"))) {
            // Row i here must be h.copies[i], so both queries need the same WHERE and ORDER BY. If
            // one changes alone, the counts land on the wrong exercises.
            for (qsizetype i = 0; q.next() && i < h.copies.size(); ++i)
                index.insert(q.value(0).toLongLong(), i);
        }
        if (q.exec(QStringLiteral("SELECT s.exercise_id, s.sign, s.sent, s.errors FROM exercise_sign s"
                                  " JOIN exercise e ON e.id = s.exercise_id WHERE e.kind = 'copy'"))) {
            while (q.next()) {
                const auto it = index.constFind(q.value(0).toLongLong());
                if (it != index.cend())
                    h.copies[*it].perCharacter.insert(q.value(1).toString(),
                                                      {q.value(2).toInt(), q.value(3).toInt()});
            }
        }
        if (q.exec(QStringLiteral("SELECT day FROM daily_day"))) {
            while (q.next())
                h.finishedDays.insert(QDate::fromString(q.value(0).toString(), kDayFormat));
        }
        q.prepare(QStringLiteral("SELECT step FROM daily_step WHERE day = ?"));
        q.addBindValue(today.toString(kDayFormat));
        if (q.exec()) {
            while (q.next())
                h.doneToday.insert(q.value(0).toString());
        }
    });
    for (const sending::SendingHistoryEntry &s : sending::sendingHistory(db)) {
        int faults = 0;
        for (int n : s.faults)
            faults += n;
        // The values are matched by position to the fields of SendingResult. Accuracy and wpm are
        // both doubles, so swapping those fields there would still compile and mix them up here.
        h.sendings << SendingResult{s.startedAt, s.accuracy, s.wpm, faults, s.kochLesson, s.passed};
    }
    telegram::ProgressCardStore cards(db);
    for (const telegram::Card &card : cards.cards()) {
        if (card.box >= telegram::kLearnedBox)
            ++h.cardsLearned;
        // Box 0 is not counted as due, and a card due exactly at `now` is. A learned card that is
        // due adds to both counters.
        if (card.box > 0 && card.due.isValid() && card.due <= now)
            ++h.cardsDue;
    }
    h.minutesPerDay = db.minutesPerDay();
    return h;
}

// The caller decides `planFinished`; nothing here checks which steps are left. Marking the same
// step again replaces its row and so its time.
bool markStepDone(training::ProgressDatabase &db, const QDate &day, const QString &stepKey, bool planFinished,
                  const QDateTime &at)
{
    return db.write([&](QSqlQuery &q) {
        q.prepare(QStringLiteral("INSERT OR REPLACE INTO daily_step (day, step, done_at) VALUES (?, ?, ?)"));
        q.addBindValue(day.toString(kDayFormat));
        q.addBindValue(stepKey);
        q.addBindValue(isoUtc(at));
        if (!q.exec())
            return false;
        if (!planFinished)
            return true;
        // The first finish of a day counts; a step added later and done
        // again does not move it.
        q.prepare(QStringLiteral("INSERT OR IGNORE INTO daily_day (day, finished_at) VALUES (?, ?)"));
        q.addBindValue(day.toString(kDayFormat));
        q.addBindValue(isoUtc(at));
        return q.exec();
    });
}

// An exercise counts by its start: one begun a second before `since` adds nothing, however long it
// ran afterwards. A failed query also gives 0.
double progressSince(const training::ProgressDatabase &db, const PlanStep &step, const QDateTime &since)
{
    double progress = 0;
    db.read([&](QSqlQuery &q) {
        if (step.unit == StepUnit::Reviews) {
            q.prepare(QStringLiteral("SELECT COUNT(*) FROM telegraph_card_review WHERE reviewed_ms >= ?"));
            q.addBindValue(since.toMSecsSinceEpoch());
        } else {
            // ISO times in UTC with milliseconds sort as text.
            q.prepare(QStringLiteral(
                "SELECT COALESCE(SUM(duration_ms), 0) FROM exercise WHERE kind = ? AND started_at >= ?"));
            q.addBindValue(step.exerciseKind);
            q.addBindValue(isoUtc(since));
        }
        // Durations are stored in milliseconds, so a sum of 120000 gives 2.0 minutes, while
        // reviews are a plain count.
        if (q.exec() && q.next())
            progress =
                step.unit == StepUnit::Reviews ? q.value(0).toDouble() : q.value(0).toDouble() / 60000.0;
    });
    return progress;
}

} // namespace vantrel::daily
