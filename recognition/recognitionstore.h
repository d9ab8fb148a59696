// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "recognition.h"

#include <QDateTime>

namespace vantrel::training {
class ProgressDatabase;
}

namespace vantrel::recognition {

inline const QString kRecognitionKind = QStringLiteral("recognition");

// One finished run of instant recognition.
struct RecognitionRun {
    QDateTime startedAt;
    qint64 durationMs = 0;
    int lesson = 0; // the Koch lesson the characters came from
    double characterWpm = 25;
    int frequencyHz = 600;
    QString asked; // the characters played, in order
    QString answered; // the keys pressed, in order
    QMap<QString, CharacterStats> stats;
};

// Stores the run as an exercise of kind "recognition" (its time counts as
// practice, its per-sign counts as results) with the reaction times per
// sign, in one transaction. Its id, or nothing after the user was told why.
std::optional<qint64> storeRecognition(training::ProgressDatabase &db, const RecognitionRun &run);

// Answers and reaction times per sign over the latest `lastRuns` runs (all
// when 0).
QMap<QString, CharacterStats> reactionTotals(const training::ProgressDatabase &db, int lastRuns = 0);

} // namespace vantrel::recognition
