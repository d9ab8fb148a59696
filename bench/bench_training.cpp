// SPDX-License-Identifier: GPL-3.0-or-later
// Scoring a copy: a five-minute exercise at high speed is a few thousand
// signs, and the learner waits for its score. The time grows with the
// product of the two lengths (an edit distance), the memory only linearly.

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

} // namespace

// Sent signs, and the copy's error rate in per cent.
BENCHMARK(BM_ScoreCopy)
    ->Args({5000, 0})
    ->Args({5000, 5})
    ->Args({5000, 20})
    ->Args({5000, 100})
    ->Args({1000, 20})
    ->Args({20000, 5})
    ->Unit(benchmark::kMillisecond);
