// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring a copy: a five-minute exercise at high speed is a few thousand
// signs, and the learner waits for its score. The time grows with the
// length times the differences (an edit distance in a band), up to the
// product of the two lengths for unrelated texts; the memory only linearly.

#include "scoring.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

QString sentText(int signs, quint32 seed)
{
    static const char16_t letters[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < signs; ++i) {
        text.append(QChar(letters[random.bounded(36)]));
        if (i % 5 == 4)
            text.append(u' ');
    }
    return text;
}

// Chinese characters drawn from 20,000: a sign each, thousands of them
// distinct.
QString chineseText(int signs, quint32 seed)
{
    QRandomGenerator random(seed);
    QString text;
    for (int i = 0; i < signs; ++i)
        text.append(QChar(char16_t(0x4E00 + random.bounded(20000))));
    return text;
}

// A copy with a share of errors spread all through it: wrong, missed and
// extra signs in equal parts.
QString copyOf(const QString &sent, double errorRate, quint32 seed)
{
    QRandomGenerator random(seed);
    QString copy;
    for (QChar c : sent) {
        if (c == u' ' || random.generateDouble() >= errorRate) {
            copy.append(c);
            continue;
        }
        switch (random.bounded(3)) {
        case 0: copy.append(QChar(u'a' + random.bounded(26))); break;
        case 1: break;
        default: copy.append(c).append(QChar(u'a' + random.bounded(26))); break;
        }
    }
    return copy;
}

void BM_ScoreCopy(benchmark::State &state)
{
    const int signs = int(state.range(0));
    const double errorRate = double(state.range(1)) / 100;
    const QString sent = sentText(signs, 11);
    // 100 % stands for a copy that has nothing to do with what was sent.
    const QString copied = state.range(1) >= 100 ? sentText(signs, 99) : copyOf(sent, errorRate, 12);
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::training::scoreCopy(sent, copied));
    state.counters["signs"] = signs;
}

void BM_ScoreChineseCopy(benchmark::State &state)
{
    const int signs = int(state.range(0));
    const QString sent = chineseText(signs, 21);
    const QString copied = state.range(1) >= 100 ? chineseText(signs, 22) : [&] {
        // Every hundredth character replaced.
        QString copy = sent;
        for (qsizetype i = 0; i < copy.size(); i += 100)
            copy[i] = QChar(u'码');
        return copy;
    }();
    for (auto _ : state)
        benchmark::DoNotOptimize(vantrel::training::scoreCopy(sent, copied));
    state.counters["signs"] = signs;
}

} // namespace

// Sent signs, and the copy's error rate in per cent.
BENCHMARK(BM_ScoreCopy)
    ->Args({5000, 0})
    ->Args({5000, 5})
    ->Args({5000, 20})
    ->Args({5000, 100})
    ->Args({1000, 20})
    ->Args({20000, 5})
    ->Args({100000, 1})
    ->Args({100000, 100})
    ->Unit(benchmark::kMillisecond);
// Sent characters; 1 for a copy with every hundredth one wrong, 100 for an
// unrelated one.
BENCHMARK(BM_ScoreChineseCopy)
    ->Args({20000, 1})
    ->Args({20000, 100})
    ->Args({100000, 1})
    ->Args({100000, 100})
    ->Unit(benchmark::kMillisecond);
