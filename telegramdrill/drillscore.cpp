#include "drillscore.h"

#include <QSet>

#include <algorithm>
#include <climits>
#include <vector>

namespace vantrel::telegram {

namespace {

QStringList withoutSpaces(QStringView text)
{
    QStringList characters = splitCharacters(text);
    characters.removeIf([](const QString &c) { return c.size() == 1 && c.at(0).isSpace(); });
    return characters;
}

struct Alignment {
    int distance = 0;
    QStringList alignedAt; // per sent item: the received item aligned with it, or empty
};

// Levenshtein distance with one optimal alignment. Drill texts are a few
// hundred items at most, so the full table is small. What the learner typed
// is not bounded, though: beyond twice the sent length (and a little) no
// score above zero is possible, so the rest only counts as added items and
// stays out of the table.
Alignment align(const QStringList &sent, const QStringList &allReceived)
{
    const qsizetype kept = std::min(allReceived.size(), 2 * sent.size() + 16);
    const QStringList received = allReceived.first(kept);
    const int beyond = int(std::min<qsizetype>(allReceived.size() - kept, INT_MAX / 2));
    const size_t n = size_t(sent.size());
    const size_t m = size_t(received.size());
    std::vector<int> d((n + 1) * (m + 1));
    const auto at = [m, &d](size_t i, size_t j) -> int & { return d[i * (m + 1) + j]; };
    for (size_t i = 0; i <= n; ++i)
        at(i, 0) = int(i);
    for (size_t j = 0; j <= m; ++j)
        at(0, j) = int(j);
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            const int substitute = at(i - 1, j - 1) + (sent.at(i - 1) == received.at(j - 1) ? 0 : 1);
            at(i, j) = std::min({substitute, at(i - 1, j) + 1, at(i, j - 1) + 1});
        }
    }
    Alignment result;
    result.distance = at(n, m) + beyond;
    result.alignedAt.resize(qsizetype(n));
    // Among equally short edits the walk back from the end prefers leaving a
    // sent item out, then a match, then an added item, and a substitution
    // last: the copy 0022 7193 of 0022 2429 7193 then shows 2429 as left out,
    // not its digits smeared over the neighbours' matches.
    size_t i = n, j = m;
    while (i > 0 && j > 0) {
        if (at(i, j) == at(i - 1, j) + 1) {
            --i;
        } else if (sent.at(i - 1) == received.at(j - 1) && at(i, j) == at(i - 1, j - 1)) {
            result.alignedAt[qsizetype(i - 1)] = received.at(j - 1);
            --i, --j;
        } else if (at(i, j) == at(i, j - 1) + 1) {
            --j;
        } else {
            result.alignedAt[qsizetype(i - 1)] = received.at(j - 1);
            --i, --j;
        }
    }
    return result;
}

double accuracy(int distance, int sent)
{
    return sent > 0 ? std::max(0.0, 1.0 - double(distance) / sent) : 0.0;
}

} // namespace

CopyScore scoreCopiedGroups(const QList<TelegramGroup> &groups, QStringView copied)
{
    QStringList sent;
    for (const TelegramGroup &g : groups) {
        if (g.keyed())
            sent += splitCharacters(g.code);
    }
    const Alignment a = align(sent, withoutSpaces(copied));
    return CopyScore{accuracy(a.distance, int(sent.size())), a.distance, int(sent.size()), a.alignedAt};
}

TranslationScore scoreTranslation(const QList<TelegramGroup> &groups, QStringView translated)
{
    QStringList sent;
    for (const TelegramGroup &g : groups) {
        if (g.keyed())
            sent << g.character;
    }
    const Alignment a = align(sent, withoutSpaces(translated));
    TranslationScore score;
    score.distance = a.distance;
    score.total = int(sent.size());
    score.accuracy = accuracy(a.distance, score.total);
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
