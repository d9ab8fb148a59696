// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pileup.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <vector>

// The check of a learner's log after a run, against what the stations on
// the air really sent and logged, as a contest's log checking does it.
namespace vantrel::pileup {

struct LogEntry {
    QString call;
    QString rst;
    QString exchange;
    qint64 atMs = 0; // when it was logged, in the run
};

enum class Verdict {
    Good,
    BustedCall, // a call copied wrong: the station sent another
    WrongExchange, // the right station, its exchange copied wrong
    NotInLog, // no station of that call has the QSO in its log
};

QString verdictText(Verdict verdict);

struct CheckedEntry {
    LogEntry entry;
    Verdict verdict = Verdict::Good;
    // What the station really sent (empty for a call nobody sent).
    QString trueCall;
    QString trueRst;
    QString trueExchange;
    // Positions in the logged texts that differ from what was sent.
    QList<int> callDifferences;
    QList<int> rstDifferences;
    QList<int> exchangeDifferences;
};

struct LogReport {
    std::vector<CheckedEntry> entries;
    int qsos = 0; // logged
    int good = 0; // logged and right in every field
    double ratePerHour = 0; // good QSOs per hour of the run
};

// A logged call or exchange counts as sent when it reads the same after
// the usual shortenings: any case, spacing, "N" for 9 and "T" for 0 in
// reports and numbers, leading zeros of a number.
QString normalizedField(const QString &text, bool numeric);

LogReport checkLog(const std::vector<LogEntry> &log, const std::vector<CallerRecord> &records, qint64 runMs);

// Where `logged` differs from `sent`: the positions in `logged` of signs
// that are wrong or extra, and of the sign after a missing one (the last
// sign when it is missing at the end).
QList<int> differences(const QString &logged, const QString &sent);

} // namespace vantrel::pileup
