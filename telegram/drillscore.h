// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "telegram.h"

#include <QString>
#include <QStringList>

// Scores of a telegram drill's two steps: copying the digit groups by ear
// (抄码) and translating them back into characters (译电).
namespace vantrel::telegram {

struct CopyScore {
    double accuracy = 0; // training::copyAccuracy(distance, sent)
    int distance = 0; // edits between the keyed digits and the copied ones
    int sent = 0; // digits keyed
    // Per keyed digit, the copied digit aligned with it; empty where the copy
    // left it out. Digits the copy added are only counted in the distance.
    QStringList copiedAt;
};

// White space in the copy is ignored: a clerk may or may not space groups.
// A copy more than twice as long as what was keyed scores zero; what goes
// beyond that length counts one edit an item.
CopyScore scoreCopiedGroups(const QList<TelegramGroup> &groups, QStringView copied);

struct TranslationScore {
    double accuracy = 0; // training::copyAccuracy(distance, total)
    int distance = 0;
    int correct = 0; // keyed characters translated right
    int total = 0; // keyed characters
    QStringList missed; // keyed characters not translated right, each once, in order
    // Per keyed character, the translated character aligned with it; empty
    // where the translation left it out.
    QStringList translatedAt;
};

// The translation is compared with the keyed characters, aligned so that one
// character left out or added does not count every later one as wrong.
TranslationScore scoreTranslation(const QList<TelegramGroup> &groups, QStringView translated);

} // namespace vantrel::telegram
