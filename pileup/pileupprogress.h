// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "logcheck.h"
#include "pileup.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace vantrel::training {
class ProgressDatabase;
}

// Pileup runs in the training center's progress file: an exercise of kind
// "pileup" each (so it counts in the practice time), with its totals and
// checked log in a table of its own.
namespace vantrel::pileup {

inline const QString kPileupKind = QStringLiteral("pileup");

struct PileupRun {
    Activity activity = Activity::Contest;
    int callers = 0;
    double wpm = 25;
    int frequencyHz = 600;
    QDateTime startedAt;
    qint64 durationMs = 0;
    std::vector<CallerRecord> onAir; // every caller that came
    LogReport report;
};

// The exercise's id, or nothing after the database told the user why.
std::optional<qint64> storePileupRun(training::ProgressDatabase &db, const PileupRun &run);

struct PileupHistoryEntry {
    QDateTime startedAt;
    QString activity;
    int qsos = 0;
    int good = 0;
    double ratePerHour = 0;
};

// Oldest first.
QList<PileupHistoryEntry> pileupHistory(const training::ProgressDatabase &db);

} // namespace vantrel::pileup
