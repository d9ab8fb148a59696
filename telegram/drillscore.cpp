// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillscore.h"

#include "scoring.h"

#include <QSet>

#include <algorithm>
#include <climits>

namespace vantrel::telegram {

namespace {

// The training center's scoring compares sign by sign, white space dropped;
// a digit or a Chinese character is one sign. Beyond twice the sent length
// (and a little) no score above zero is possible, so the rest of a very long
// copy only counts as added signs and stays out of the comparison, which
// would otherwise take time in proportion to its length times the telegram's.
struct Aligned {
    double accuracy = 0;
    int distance = 0;
    QStringList alignedAt; // per sent sign, the copied sign in its place, or empty
};

Aligned align(const QStringList &sent, QStringView received)
{
    QStringList copied = training::scoringSigns(received);
    const qsizetype kept = std::min(copied.size(), 2 * sent.size() + 16);
    const qsizetype beyond = copied.size() - kept;
    copied.resize(kept);
    const training::CopyScore score = training::scoreSigns(sent, copied);
    Aligned result;
    result.distance = int(std::min<qsizetype>(score.distance + beyond, INT_MAX / 2));
    result.accuracy = training::copyAccuracy(result.distance, sent.size());
    result.alignedAt.reserve(sent.size());
    for (const training::AlignedSign &column : score.alignment) {
        if (column.kind == training::AlignKind::Extra)
            continue;
        result.alignedAt << (column.kind == training::AlignKind::Missed ? QString() : column.copied);
    }
    return result;
}

} // namespace

CopyScore scoreCopiedGroups(const QList<TelegramGroup> &groups, QStringView copied)
{
    QStringList sent;
    for (const TelegramGroup &g : groups) {
        if (g.keyed())
            sent += splitCharacters(g.code);
    }
    const Aligned a = align(sent, copied);
    return CopyScore{a.accuracy, a.distance, int(sent.size()), a.alignedAt};
}

TranslationScore scoreTranslation(const QList<TelegramGroup> &groups, QStringView translated)
{
    QStringList sent;
    for (const TelegramGroup &g : groups) {
        if (g.keyed())
            sent << g.character;
    }
    const Aligned a = align(sent, translated);
    TranslationScore score;
    score.distance = a.distance;
    score.total = int(sent.size());
    score.accuracy = a.accuracy;
    score.translatedAt = a.alignedAt;
    QSet<QString> listed;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        if (a.alignedAt.at(i) == sent.at(i)) {
            ++score.correct;
        } else if (!listed.contains(sent.at(i))) {
            listed.insert(sent.at(i));
            score.missed << sent.at(i);
        }
    }
    return score;
}

} // namespace vantrel::telegram
