// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// The progress file's tables, as the steps that built them. A file records in
// PRAGMA user_version how many steps it has taken; opening it runs the rest,
// each step in a transaction of its own, so a file of any earlier version is
// brought up to date and one never stops half-way through a step. Several
// programs may open the same file at once: a step starts by taking the write
// lock and reading the version again, so only one of them takes it.
namespace vantrel::training {

struct SchemaStep {
    QString purpose; // for messages and the history of the file
    QStringList statements; // run in order
};

// Every step ever released, oldest first. A step, once released, never
// changes: later changes are new steps appended at the end.
const std::vector<SchemaStep> &schemaSteps();

// The version of a file that has taken every step.
int latestSchemaVersion();

// The file's user_version, or nothing when it cannot be read. SQLite keeps
// any 32-bit number there, negative ones too; only 0..latest are ours.
std::optional<int> schemaVersionOf(QSqlDatabase &db);

// Takes the steps after the file's version up to `target` (at most the
// latest). Returns an empty text, or what went wrong; the file then stays
// at the last step that was completed.
QString migrateSchema(QSqlDatabase &db, int target = -1);

} // namespace vantrel::training
