// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the Morse codec from 1 KB to 10 MB: the figures per byte stay
// flat when the cost is linear in the input.

#include "benchsupport.h"
#include "fyq.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// Words of one to eight letters and digits, one space apart, from a fixed seed.
QString plainText(qsizetype size)
{
    static const char16_t alphabet[] = u"0123456789abcdefghijklmnopqrstuvwxyz";
    QRandomGenerator random(1837);
    QString text;
    text.reserve(size);
    while (text.size() < size) {
        const int word = int(random.bounded(1, 9));
        for (int i = 0; i < word && text.size() < size; ++i)
            text.append(QChar(alphabet[random.bounded(36)]));
        if (text.size() < size)
            text.append(QLatin1Char(' '));
    }
    return text;
}

QString morseOf(qsizetype plainSize, const QString &separator)
{
    vantrel::SilentNotifier quiet;
    QString text = plainText(plainSize);
    QString code = fyq::TextToMorse(text, ".", "-", "/", 0, quiet);
    // Encoding always writes "/"; spell the word breaks with the separator
    // the decoder is to look for.
    if (separator != QLatin1String("/"))
        code.replace(QLatin1Char('/'), separator);
    // Typed code rarely ends in a space; the decoder then reads one more.
    code.chop(1);
    return code;
}

void BM_TextToMorse(benchmark::State &state)
{
    const QString text = plainText(qsizetype(state.range(0)));
    vantrel::SilentNotifier quiet;
    for (auto _ : state) {
        QString consumed = text; // shares the data; the call only drops it
        const QString code = fyq::TextToMorse(consumed, ".", "-", "/", 0, quiet);
        benchmark::DoNotOptimize(code.constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TextToMorse)->Apply(vantrel::bench::inputSizes);

// The code text is about state.range(0) code units: plain text is about a
// quarter of its code's length.
void decode(benchmark::State &state, const QString &separator)
{
    const QString code = morseOf(qsizetype(state.range(0) / 4), separator);
    vantrel::SilentNotifier quiet;
    for (auto _ : state) {
        const QString text = fyq::MorseToText(code, ".", "-", separator, 0, quiet);
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * code.size());
}

void BM_MorseToText(benchmark::State &state)
{
    decode(state, QStringLiteral("/"));
}
BENCHMARK(BM_MorseToText)->Apply(vantrel::bench::inputSizes);

// A separator of several code units goes through the occurrence search.
void BM_MorseToTextLongSeparator(benchmark::State &state)
{
    decode(state, QStringLiteral("//"));
}
BENCHMARK(BM_MorseToTextLongSeparator)->Apply(vantrel::bench::inputSizes);

} // namespace
