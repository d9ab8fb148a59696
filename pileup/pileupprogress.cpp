// SPDX-License-Identifier: GPL-3.0-or-later
#include "pileupprogress.h"

#include "progressdatabase.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace vantrel::pileup {

namespace {

// Turns a finished run into one exercise record plus one pileup_run row tied to it by the exercise
// id, and reads such pairs back as history. Storing goes through addExercise(), whose callback
// gets the new id and reports whether its own insert worked; reading joins both tables on that id
// and filters by the same kind string. The verdict words end up inside the stored log text, so
// rows already written depend on their spelling.
QString verdictKey(Verdict v)
{
    switch (v) {
    case Verdict::Good: return QStringLiteral("good");
    case Verdict::BustedCall: return QStringLiteral("busted");
    case Verdict::WrongExchange: return QStringLiteral("exchange");
    case Verdict::NotInLog: return QStringLiteral("nil");
    }
    return {};
}

} // namespace

std::optional<qint64> storePileupRun(training::ProgressDatabase &db, const PileupRun &run)
{
    training::ExerciseRecord record;
    record.kind = kPileupKind;
    record.startedAt = run.startedAt;
    record.durationMs = run.durationMs;
    record.material = activityKey(run.activity);
    record.characterWpm = run.wpm;
    record.effectiveWpm = run.wpm;
    record.frequencyHz = run.frequencyHz;
    QStringList sent, logged, lines;
    for (const CallerRecord &r : run.onAir)
        sent << r.call;
    for (const CheckedEntry &e : run.report.entries) {
        logged << e.entry.call;
        // One line per entry, seven fields split by tabs: the three logged, the verdict word, the
        // three really sent. Where nobody sent the call the last three are empty, but their tabs
        // stay, so the field count holds.
        lines << QStringList{e.entry.call, e.entry.rst, e.entry.exchange, verdictKey(e.verdict),
                             e.trueCall,   e.trueRst,   e.trueExchange}
                     .join(u'\t');
    }
    record.sentText = sent.join(u' ');
    record.copiedText = logged.join(u' ');
    // Length and distance count QSOs here, not signs. Three logged with two good give length 3,
    // distance 1 and accuracy 0.67; an empty log gets accuracy 0 instead of a division by zero.
    record.sentLength = run.report.qsos;
    record.distance = run.report.qsos - run.report.good;
    record.accuracy = run.report.qsos > 0 ? double(run.report.good) / run.report.qsos : 0;
    return db.addExercise(record, [&](QSqlQuery &q, qint64 id) {
        q.prepare(QStringLiteral(
            "INSERT INTO pileup_run (exercise_id, activity, callers, qsos, good, rate_per_hour,"
            " checked_log) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        q.addBindValue(id);
        q.addBindValue(activityKey(run.activity));
        q.addBindValue(run.callers);
        q.addBindValue(run.report.qsos);
        q.addBindValue(run.report.good);
        q.addBindValue(run.report.ratePerHour);
        q.addBindValue(lines.join(u'\n') + QStringLiteral(""));
        return q.exec();
    });
}

QList<PileupHistoryEntry> pileupHistory(const training::ProgressDatabase &db)
{
    QList<PileupHistoryEntry> out;
    db.read([&](QSqlQuery &q) {
        // The id settles the order of runs that share a start time.
        q.prepare(QStringLiteral("SELECT e.started_at, p.activity, p.qsos, p.good, p.rate_per_hour"
                                 " FROM exercise e JOIN pileup_run p ON p.exercise_id = e.id"
                                 " WHERE e.kind = ? ORDER BY e.started_at, e.id"));
        q.addBindValue(kPileupKind);
        // A failed query returns the empty list, just as a history without runs does.
        if (!q.exec())
            return;
        while (q.next()) {
            PileupHistoryEntry h;
            h.startedAt = QDateTime::fromString(q.value(0).toString(), Qt::ISODateWithMs);
            h.activity = q.value(1).toString();
            h.qsos = q.value(2).toInt();
            h.good = q.value(3).toInt();
            h.ratePerHour = q.value(4).toDouble();
            out.append(h);
        }
    });
    return out;
}

} // namespace vantrel::pileup
