// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "exercise.h"

#include <QList>
#include <QMap>

#include <optional>

namespace vantrel::training {
class ProgressDatabase;
}

// Sending exercises in the training center's progress file: each is an
// exercise of kind "sending" (so it counts in the practice time and the
// history) with its keyer, timing and faults in the sending tables, all
// written in one transaction.
namespace vantrel::sending {

inline const QString kSendingKind = QStringLiteral("sending");

// Stores the exercise; gives its id, or nothing after the database told the
// user why. The text is scored sign by sign as copy practice scores it. An
// attempt is stored as soon as it has a score and again as it goes on:
// `replacing` is the id it was given the first time, whose rows are then
// replaced.
std::optional<qint64> storeSendingExercise(training::ProgressDatabase &db, const SendingExercise &exercise,
                                           int frequencyHz, qint64 replacing = 0);

// What the progress charts show of one stored exercise.
struct SendingHistoryEntry {
    qint64 id = 0;
    QDateTime startedAt;
    Drill drill = Drill::Free;
    double accuracy = -1; // below 0 for free sending
    int timingScore = 0;
    double wpm = 0;
    double dashDotRatio = 0;
    QMap<QString, int> faults; // by name, only those that occurred
    int kochLesson = 0; // Koch drills only
    bool passed = false; // a Koch lesson passed by this exercise
};

// Oldest first.
QList<SendingHistoryEntry> sendingHistory(const training::ProgressDatabase &db);

} // namespace vantrel::sending
