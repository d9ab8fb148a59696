// SPDX-License-Identifier: GPL-3.0-or-later
#include "handkeying.h"

#include "alphabet.h"

#include <algorithm>
#include <vector>

namespace vantrel::sending {

// Produces artificial keying from text and measures how well a reading matches it. keyByHand lays
// marks end to end on a running time, scaling every length by drift and a random wobble. readBack
// reduces a text to the signs a perfect decoder would give, and readingAccuracy compares two such
// strings. The functions share no state except the random generator passed in, so repeating a run
// needs the same seed and the same order of calls.
Marks keyByHand(QStringView text, double wpm, const HandStyle &style, QRandomGenerator &random,
                double startMs)
{
    const QList<vantrel::morse::Token> tokens = vantrel::morse::tokenize(text);
    qsizetype units = 0;
    for (const auto &t : tokens)
        units += t.code.size();
    const double dot = 1200.0 / wpm;
    qsizetype done = 0;
    auto length = [&](double dots) {
        // Progress runs from 0 at the first mark to 1 at the last. At 20 wpm with drift 0.1 the
        // dot grows from 54 to 66 ms. A lone mark takes the midpoint, which avoids dividing by
        // zero and leaves its dot undrifted.
        const double along = units > 1 ? double(done) / double(units - 1) : 0.5;
        const double unit = dot * (1 - style.drift + 2 * style.drift * along);
        const double wobble = 1 + style.jitter * (2 * random.generateDouble() - 1);
        return dots * unit * wobble;
    };

    Marks marks;
    double t = startMs;
    bool wordBreak = false;
    for (const auto &token : tokens) {
        if (token.wordBreak) {
            wordBreak = true;
            continue;
        }
        if (token.code.isEmpty())
            continue;
        if (!marks.empty())
            t = marks.back().upMs + length(wordBreak ? style.wordGap : style.characterGap);
        // Cleared only once a sign is keyed, so a word break followed by characters without a code
        // still widens the next gap.
        wordBreak = false;
        for (qsizetype i = 0; i < token.code.size(); ++i) {
            if (i > 0)
                t += length(style.elementGap);
            const double down = t;
            t += length(token.code.at(i) == u'-' ? style.dash : style.dot);
            marks.push_back(Mark{down, t});
            ++done;
        }
    }
    return marks;
}

QString randomMorseText(int words, QRandomGenerator &random)
{
    const QList<vantrel::morse::Sign> &signs = vantrel::morse::alphabet();
    QString text;
    for (int w = 0; w < words; ++w) {
        if (w > 0)
            text += u' ';
        const int length = 1 + int(random.bounded(6));
        for (int i = 0; i < length; ++i)
            text += signs.at(qsizetype(random.bounded(quint32(signs.size())))).text;
    }
    return text;
}

QString readBack(QStringView text)
{
    QString read;
    bool wordBreak = false;
    for (const auto &token : vantrel::morse::tokenize(text)) {
        if (token.wordBreak) {
            wordBreak = true;
            continue;
        }
        if (token.code.isEmpty())
            continue;
        if (wordBreak && !read.isEmpty())
            read += u' ';
        wordBreak = false;
        read += vantrel::morse::signOf(token.code);
    }
    return read;
}

double readingAccuracy(QStringView sent, QStringView read)
{
    // Guards the division by the length below.
    if (sent.isEmpty())
        return read.isEmpty() ? 1 : 0;
    // One row of the edit-distance table at a time.
    std::vector<qsizetype> row(std::size_t(read.size()) + 1);
    for (std::size_t j = 0; j < row.size(); ++j)
        row[j] = qsizetype(j);
    for (qsizetype i = 1; i <= sent.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= read.size(); ++j) {
            // Saved before being overwritten, because the next column needs it as its diagonal.
            const qsizetype above = row[std::size_t(j)];
            const qsizetype cost = sent[i - 1] == read[j - 1] ? 0 : 1;
            row[std::size_t(j)] = std::min({above + 1, row[std::size_t(j - 1)] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    // "PARIS" read as "PARS" is one edit in five, giving 0.8. A reading much longer than the text
    // would go negative, hence the floor.
    return std::max(0.0, 1.0 - double(row.back()) / double(sent.size()));
}

} // namespace vantrel::sending
