// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ladder.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace vantrel::training {
class ProgressDatabase;
}

// Ladder runs in the progress file.
namespace vantrel::ladder {

inline const QString kLadderKind = QStringLiteral("callsign-ladder");

// A finished (or stopped) run as it is stored.
struct LadderRun {
    QDateTime startedAt;
    qint64 durationMs = 0;
    int frequencyHz = 600;
    LadderSettings settings;
    QList<CallResult> calls;
};

// One stored run, as the best list and the chart show it.
struct RunSummary {
    qint64 id = 0;
    QDateTime startedAt; // UTC
    int score = 0;
    double topWpm = 0;
    int callsRight = 0;
    int callsTotal = 0;
};

// Stores a run with its calls in one transaction; gives the exercise id, or
// nothing (the user has been told why) when it could not be written. A run
// without a call is not stored.
std::optional<qint64> saveRun(training::ProgressDatabase &db, const LadderRun &run);

// The best runs, highest score first (the earlier of two equal scores
// first), at most `count`.
QList<RunSummary> bestRuns(const training::ProgressDatabase &db, int count = 10);
// Every run, oldest first.
QList<RunSummary> allRuns(const training::ProgressDatabase &db);
// The calls of one stored run, in the order they were keyed.
QList<CallResult> runCalls(const training::ProgressDatabase &db, qint64 id);

} // namespace vantrel::ladder
