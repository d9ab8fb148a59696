#include "drillscore.h"

#include <QSet>

#include <algorithm>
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
    std::vector<bool> matched; // per sent item: aligned with an equal received item
};

// Levenshtein distance with one optimal alignment. Drill texts are a few
// hundred items at most, so the full table is small.
Alignment align(const QStringList &sent, const QStringList &received)
{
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
    result.distance = at(n, m);
    result.matched.assign(n, false);
    size_t i = n, j = m;
    while (i > 0 && j > 0) {
        if (sent.at(i - 1) == received.at(j - 1) && at(i, j) == at(i - 1, j - 1)) {
            result.matched[i - 1] = true;
            --i, --j;
        } else if (at(i, j) == at(i - 1, j - 1) + 1) {
            --i, --j;
        } else if (at(i, j) == at(i - 1, j) + 1) {
            --i;
        } else {
            --j;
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
    return CopyScore{accuracy(a.distance, int(sent.size())), a.distance, int(sent.size())};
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
    QSet<QString> listed;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        if (a.matched[size_t(i)]) {
            ++score.correct;
        } else if (!listed.contains(sent.at(i))) {
            listed.insert(sent.at(i));
            score.missed << sent.at(i);
        }
    }
    return score;
}

} // namespace vantrel::telegram
