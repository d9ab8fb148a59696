// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "drillscore.h"
#include "telegram.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vantrel::training {
class ProgressDatabase;
}

// Telegram drills in the training center's progress file: each is an
// exercise of kind "telegram" (so it counts in the practice time and the
// history) whose own row holds the copy step (the groups keyed, the digits
// copied, their score), with the translation step in the table of the schema
// step "telegram drills: copy and translation scores".
namespace vantrel::telegram {

inline const QString kTelegramDrillKind = QStringLiteral("telegram");

// One scored drill, as the page has it when the translation is handed in.
struct DrillResult {
    QString material; // "sentences", "common" (most common characters) or "own"
    QList<TelegramGroup> groups;
    QString copied; // the digits as the learner typed them
    QString translated;
    CopyScore copy;
    TranslationScore translation;
    TelegramKeying keying;
    QDateTime startedAt;
    qint64 durationMs = 0; // from the first group keyed to the translation handed in
};

// Scores and keeps the drill's texts; gives the exercise's id, or nothing
// after the database told the user why.
std::optional<qint64> storeTelegramDrill(training::ProgressDatabase &db, const DrillResult &drill,
                                         int frequencyHz);

// What the progress chart shows of one stored drill.
struct DrillHistoryEntry {
    qint64 id = 0;
    QDateTime startedAt;
    double copyAccuracy = 0;
    double translationAccuracy = 0;
    int groups = 0;
    QStringList missed;
};

// Oldest first.
QList<DrillHistoryEntry> telegramDrillHistory(const training::ProgressDatabase &db);

} // namespace vantrel::telegram
