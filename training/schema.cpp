// SPDX-License-Identifier: GPL-3.0-or-later
#include "schema.h"

#include <QSqlError>
#include <QSqlQuery>

namespace vantrel::training {

const std::vector<SchemaStep> &schemaSteps()
{
    static const std::vector<SchemaStep> steps{
        {QStringLiteral("exercises and their per-sign counts"),
         {QStringLiteral("CREATE TABLE exercise ("
                         " id INTEGER PRIMARY KEY,"
                         " kind TEXT NOT NULL," // copy, and the other practice pages' own kinds
                         " started_at TEXT NOT NULL," // ISO 8601, UTC
                         " duration_ms INTEGER NOT NULL,"
                         " material TEXT NOT NULL,"
                         " lesson INTEGER," // Koch lesson, NULL for other material
                         " character_wpm REAL NOT NULL,"
                         " effective_wpm REAL NOT NULL,"
                         " frequency_hz INTEGER NOT NULL,"
                         " sent_text TEXT NOT NULL,"
                         " copied_text TEXT NOT NULL,"
                         " sent_count INTEGER NOT NULL,"
                         " distance INTEGER NOT NULL,"
                         " accuracy REAL NOT NULL)"),
          QStringLiteral("CREATE INDEX exercise_by_kind_and_time ON exercise(kind, started_at)"),
          QStringLiteral("CREATE TABLE exercise_sign ("
                         " exercise_id INTEGER NOT NULL REFERENCES exercise(id) ON DELETE CASCADE,"
                         " sign TEXT NOT NULL,"
                         " sent INTEGER NOT NULL,"
                         " errors INTEGER NOT NULL,"
                         " PRIMARY KEY (exercise_id, sign))")}},
        {QStringLiteral("signs heard as other signs"),
         {QStringLiteral("CREATE TABLE exercise_confusion ("
                         " exercise_id INTEGER NOT NULL REFERENCES exercise(id) ON DELETE CASCADE,"
                         " sent TEXT NOT NULL,"
                         " copied TEXT NOT NULL,"
                         " count INTEGER NOT NULL,"
                         " PRIMARY KEY (exercise_id, sent, copied))")}},
        {QStringLiteral("sending exercises: keyer, timing and faults"),
         {QStringLiteral("CREATE TABLE sending_exercise ("
                         " exercise_id INTEGER PRIMARY KEY REFERENCES exercise(id) ON DELETE CASCADE,"
                         " drill TEXT NOT NULL," // free, copy, echo
                         " keyer_mode TEXT NOT NULL," // straight, iambic-a, iambic-b
                         " keyer_wpm REAL NOT NULL,"
                         " marks INTEGER NOT NULL,"
                         " timing_score INTEGER NOT NULL,"
                         " wpm REAL NOT NULL," // measured from the keying
                         " dot_ms REAL NOT NULL,"
                         " dash_ms REAL NOT NULL,"
                         " dash_dot_ratio REAL NOT NULL,"
                         " dot_spread REAL NOT NULL,"
                         " dash_spread REAL NOT NULL,"
                         " element_gap_dots REAL NOT NULL,"
                         " character_gap_dots REAL NOT NULL,"
                         " word_gap_dots REAL NOT NULL,"
                         " unit_variation REAL NOT NULL)"),
          QStringLiteral("CREATE TABLE sending_fault ("
                         " exercise_id INTEGER NOT NULL REFERENCES exercise(id) ON DELETE CASCADE,"
                         " fault TEXT NOT NULL," // dot_long, dash_short...
                         " count INTEGER NOT NULL,"
                         " mean_dots REAL NOT NULL,"
                         " characters TEXT NOT NULL," // where, the signs joined by spaces
                         " PRIMARY KEY (exercise_id, fault))")}},
        {QStringLiteral("telegraph code cards and their reviews"),
         {QStringLiteral("CREATE TABLE telegraph_card ("
                         " character TEXT NOT NULL,"
                         " direction INTEGER NOT NULL," // 0 character to code, 1 code to character
                         " box INTEGER NOT NULL," // Leitner box 1..5
                         " due_ms INTEGER," // UTC milliseconds
                         " last_review_ms INTEGER,"
                         " PRIMARY KEY (character, direction))"),
          QStringLiteral("CREATE TABLE telegraph_card_review ("
                         " id INTEGER PRIMARY KEY,"
                         " character TEXT NOT NULL,"
                         " direction INTEGER NOT NULL,"
                         " reviewed_ms INTEGER NOT NULL,"
                         " correct INTEGER NOT NULL,"
                         " box_after INTEGER NOT NULL)"),
          QStringLiteral(
              "CREATE INDEX telegraph_card_review_by_time ON telegraph_card_review(reviewed_ms)")}},
        {QStringLiteral("telegram drills: copy and translation scores"),
         // The exercise row holds the copy step: the groups keyed as sent
         // text, the digits copied, their edit distance and accuracy.
         {QStringLiteral("CREATE TABLE telegram_drill ("
                         " exercise_id INTEGER PRIMARY KEY REFERENCES exercise(id) ON DELETE CASCADE,"
                         " groups INTEGER NOT NULL," // groups keyed
                         " characters TEXT NOT NULL," // the characters keyed, in order
                         " translated_text TEXT NOT NULL,"
                         " translation_correct INTEGER NOT NULL,"
                         " translation_total INTEGER NOT NULL,"
                         " translation_distance INTEGER NOT NULL,"
                         " translation_accuracy REAL NOT NULL,"
                         " missed TEXT NOT NULL," // characters not translated right, joined by spaces
                         " short_digits INTEGER NOT NULL,"
                         " group_gap_dots INTEGER NOT NULL)")}},
        {QStringLiteral("call-sign ladder runs and their calls"),
         // The exercise row holds the run's calls joined by spaces as sent
         // and as copied, and the start speed as its character speed.
         {QStringLiteral("CREATE TABLE callsign_ladder ("
                         " exercise_id INTEGER PRIMARY KEY REFERENCES exercise(id) ON DELETE CASCADE,"
                         " score INTEGER NOT NULL,"
                         " top_wpm REAL NOT NULL," // fastest call copied right, 0 when none was
                         " lowest_wpm REAL NOT NULL," // the speed range of the run
                         " highest_wpm REAL NOT NULL,"
                         " calls_right INTEGER NOT NULL,"
                         " calls_total INTEGER NOT NULL)"),
          QStringLiteral("CREATE INDEX callsign_ladder_by_score ON callsign_ladder(score)"),
          QStringLiteral("CREATE TABLE callsign_ladder_call ("
                         " exercise_id INTEGER NOT NULL REFERENCES exercise(id) ON DELETE CASCADE,"
                         " position INTEGER NOT NULL," // 0 for the first call of the run
                         " sent TEXT NOT NULL,"
                         " copied TEXT NOT NULL,"
                         " wpm REAL NOT NULL,"
                         " repeated INTEGER NOT NULL,"
                         " distance INTEGER NOT NULL,"
                         " points INTEGER NOT NULL,"
                         " PRIMARY KEY (exercise_id, position))")}},
        {QStringLiteral("daily plan: steps done and days finished"),
         // Days are the learner's local calendar days (yyyy-MM-dd): a streak
         // is kept by the day the learner lives in, not by UTC.
         {QStringLiteral("CREATE TABLE daily_step ("
                         " day TEXT NOT NULL,"
                         " step TEXT NOT NULL," // koch, review, sending, cards...
                         " done_at TEXT NOT NULL," // ISO 8601, UTC
                         " PRIMARY KEY (day, step))"),
          QStringLiteral("CREATE TABLE daily_day ("
                         " day TEXT PRIMARY KEY,"
                         " finished_at TEXT NOT NULL)")}},
        {QStringLiteral("instant recognition: answers and reaction times per sign"),
         {QStringLiteral("CREATE TABLE recognition_sign ("
                         " exercise_id INTEGER NOT NULL REFERENCES exercise(id) ON DELETE CASCADE,"
                         " sign TEXT NOT NULL,"
                         " asked INTEGER NOT NULL,"
                         " correct INTEGER NOT NULL,"
                         " reaction_sum_ms REAL NOT NULL," // over the right answers, from the end of the tone
                         " PRIMARY KEY (exercise_id, sign))")}},
        {QStringLiteral("pileup runs: the checked log and its totals"),
         // The exercise row holds the calls that were on the air as sent
         // text and the logged calls as copied text.
         {QStringLiteral("CREATE TABLE pileup_run ("
                         " exercise_id INTEGER PRIMARY KEY REFERENCES exercise(id) ON DELETE CASCADE,"
                         " activity TEXT NOT NULL,"
                         " callers INTEGER NOT NULL," // kept on the air
                         " qsos INTEGER NOT NULL," // logged
                         " good INTEGER NOT NULL," // logged and right in every field
                         " rate_per_hour REAL NOT NULL," // good QSOs per hour
                         // One line per logged QSO: call, RST, exchange as
                         // logged, the verdict, then what was really sent;
                         // tab-separated.
                         " checked_log TEXT NOT NULL)")}},
        {QStringLiteral("Koch lessons sent: the lesson and whether it was passed"),
         // Both stay NULL for the other drills.
         {QStringLiteral("ALTER TABLE sending_exercise ADD COLUMN koch_lesson INTEGER"),
          QStringLiteral("ALTER TABLE sending_exercise ADD COLUMN koch_passed INTEGER")}},
    };
    return steps;
}

int latestSchemaVersion()
{
    return int(schemaSteps().size());
}

std::optional<int> schemaVersionOf(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return std::nullopt;
    return q.value(0).toInt();
}

QString migrateSchema(QSqlDatabase &db, int target)
{
    const int latest = latestSchemaVersion();
    if (target < 0 || target > latest)
        target = latest;
    QSqlQuery q(db);
    const auto failed = [&q](const QString &what) {
        const QString problem = what.isEmpty() ? q.lastError().text() : what;
        q.exec(QStringLiteral("ROLLBACK"));
        return problem;
    };
    for (;;) {
        std::optional<int> version = schemaVersionOf(db);
        if (!version)
            return QStringLiteral("PRAGMA user_version: %1").arg(db.lastError().text());
        if (*version < 0 || *version > latest)
            return QStringLiteral("unknown schema version %1").arg(*version);
        if (*version >= target)
            return {};
        // Another program may be taking the same step: the write lock first,
        // then the version as it is now.
        if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
            return q.lastError().text();
        version = schemaVersionOf(db);
        if (!version)
            return failed(QString());
        if (*version < 0 || *version > latest)
            return failed(QStringLiteral("unknown schema version %1").arg(*version));
        if (*version >= target) {
            q.exec(QStringLiteral("ROLLBACK"));
            return {};
        }
        const SchemaStep &step = schemaSteps()[size_t(*version)];
        for (const QString &sql : step.statements) {
            if (!q.exec(sql))
                return failed(QStringLiteral("%1: %2").arg(step.purpose, q.lastError().text()));
        }
        // user_version is part of the transaction: the step and its number
        // are written together or not at all.
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(*version + 1)))
            return failed(QStringLiteral("%1: %2").arg(step.purpose, q.lastError().text()));
        if (!q.exec(QStringLiteral("COMMIT")))
            return failed(QString());
    }
}

} // namespace vantrel::training
