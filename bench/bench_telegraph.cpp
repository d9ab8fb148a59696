// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the telegraph code lookups with the shipped code table from
// 1 KB to 10 MB of input (sizes in UTF-16 code units): the figures per byte
// stay flat when the cost is linear in table plus input. Every call reads and
// indexes the whole table again, which is what dominates the small sizes.

#include "benchsupport.h"
#include "datafile.h"
#include "qzm.h"

#include <QRandomGenerator>
#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// The entries of the shipped table ("中0022"), or none when it is missing.
const QStringList &entries()
{
    static const QStringList lines = vantrel::readAnsiLines(qzm::defaultTablePath()).lines;
    return lines;
}

// Random table characters, from a fixed seed.
QString chineseText(qsizetype size)
{
    QRandomGenerator random(2429);
    const QStringList &table = entries();
    QString text(size, Qt::Uninitialized);
    for (QChar &c : text)
        c = table.at(random.bounded(int(table.size()))).at(0);
    return text;
}

// Four-digit codes of random table characters, each followed by a space.
QString codeList(qsizetype size)
{
    QRandomGenerator random(22);
    const QStringList &table = entries();
    QString codes;
    codes.reserve(size + 5);
    while (codes.size() < size) {
        codes += QStringView(table.at(random.bounded(int(table.size())))).sliced(1);
        codes += QLatin1Char(' ');
    }
    codes.truncate(size);
    return codes;
}

// Codes of one to seven digits: every step then reads a code of some other
// length, the path that does not go through the four-unit index.
QString oddCodeList(qsizetype size)
{
    QRandomGenerator random(7193);
    QString codes;
    codes.reserve(size + 8);
    while (codes.size() < size) {
        const int length = int(random.bounded(1, 8));
        for (int i = 0; i < length; ++i)
            codes += QChar(char16_t(u'0' + random.bounded(10)));
        codes += QLatin1Char(' ');
    }
    codes.truncate(size);
    return codes;
}

// Digits without a space: every step's code runs to the end of the input.
QString digitRun(qsizetype size)
{
    QRandomGenerator random(4316);
    QString run(size, Qt::Uninitialized);
    for (QChar &c : run)
        c = QChar(char16_t(u'0' + random.bounded(10)));
    return run;
}

template <typename Lookup>
void run(benchmark::State &state, const QString &input, Lookup lookup)
{
    if (entries().isEmpty()) {
        state.SkipWithError("the code table is not beside the executable");
        return;
    }
    const QString path = qzm::defaultTablePath();
    vantrel::SilentNotifier quiet;
    for (auto _ : state) {
        const QString result = lookup(input, path, quiet, qzm::ResetPromptsHook());
        benchmark::DoNotOptimize(result.constData());
    }
    state.SetBytesProcessed(state.iterations() * input.size());
}

void BM_ChineseToTelegraph(benchmark::State &state)
{
    run(state, chineseText(qsizetype(state.range(0))), qzm::ChineseToTelegraph);
}
BENCHMARK(BM_ChineseToTelegraph)->Apply(vantrel::bench::inputSizes);

void BM_TelegraphToChinese(benchmark::State &state)
{
    run(state, codeList(qsizetype(state.range(0))), qzm::TelegraphToChinese);
}
BENCHMARK(BM_TelegraphToChinese)->Apply(vantrel::bench::inputSizes);

void BM_TelegraphToChineseOddCodes(benchmark::State &state)
{
    run(state, oddCodeList(qsizetype(state.range(0))), qzm::TelegraphToChinese);
}
BENCHMARK(BM_TelegraphToChineseOddCodes)->Apply(vantrel::bench::inputSizes);

void BM_TelegraphToChineseNoSpaces(benchmark::State &state)
{
    run(state, digitRun(qsizetype(state.range(0))), qzm::TelegraphToChinese);
}
BENCHMARK(BM_TelegraphToChineseNoSpaces)->Apply(vantrel::bench::inputSizes);

} // namespace
