// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the telegraph code lookups with the shipped code table from
// 1 KB to 10 MB of input (sizes in UTF-16 code units): the figures per byte
// stay flat when the cost is linear in table plus input. Every call reads and
// indexes the whole table again, which is what dominates the small sizes.

#include "benchsupport.h"
#include "datafile.h"
#include "qzm.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>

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

template <typename Lookup> void run(benchmark::State &state, const QString &input, Lookup lookup)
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

// Memory of one lookup in a large table file. The cost must follow the input
// and the table's own text (two bytes a character once decoded), not an index
// of the whole table. Reports the growth of the peak resident size during the
// call ("peak_MiB"), that per MiB of table file ("peak_per_table_MiB"), and
// what stays resident once the call has returned ("kept_MiB").

// A table file of about `mib` MiB, one entry a line ("中0022" and CR LF),
// its characters and codes cycling so that every code recurs; made once.
QString bigTable(int mib)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (made.count(mib))
        return made[mib];
    const QString path = dir.filePath(QStringLiteral("table-%1.txt").arg(mib));
    QFile file(path);
    if (!dir.isValid() || !file.open(QIODevice::WriteOnly))
        return {};
    QStringEncoder gbk("GBK");
    QByteArray block;
    for (int i = 0; i < 10000; ++i) {
        const QChar c(char16_t(0x4E00 + i % 3000));
        block += gbk.encode(QString(c));
        block += QByteArray::number(10000 + i).sliced(1);
        block += "\r\n";
    }
    const qint64 target = qint64(mib) << 20;
    for (qint64 written = 0; written < target; written += block.size()) {
        if (file.write(block) != block.size())
            return {};
    }
    file.close();
    return made[mib] = path;
}

template <typename Lookup> void runBigTable(benchmark::State &state, const QString &input, Lookup lookup)
{
    const int mib = int(state.range(0));
    const QString path = bigTable(mib);
    if (path.isEmpty()) {
        state.SkipWithError("could not write the table file");
        return;
    }
    vantrel::SilentNotifier quiet;
    qint64 peakKiB = 0;
    qint64 keptKiB = 0;
    for (auto _ : state) {
        if (!vantrel::bench::resetPeak()) {
            state.SkipWithError("this system cannot reset the peak resident size");
            return;
        }
        const qint64 before = vantrel::bench::statusKiB("VmRSS");
        {
            const QString result = lookup(input, path, quiet, qzm::ResetPromptsHook());
            benchmark::DoNotOptimize(result.constData());
        }
        peakKiB = std::max(peakKiB, vantrel::bench::statusKiB("VmHWM") - before);
        keptKiB = std::max(keptKiB, vantrel::bench::statusKiB("VmRSS") - before);
    }
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
    state.counters["kept_MiB"] = double(keptKiB) / 1024.0;
    state.counters["peak_per_table_MiB"] = double(peakKiB) / 1024.0 / mib;
}

void BM_TelegraphToChineseBigTable(benchmark::State &state)
{
    runBigTable(state, QStringLiteral("0022 2429"), qzm::TelegraphToChinese);
}
BENCHMARK(BM_TelegraphToChineseBigTable)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TelegraphToChineseBigTableOddCodes(benchmark::State &state)
{
    runBigTable(state, QStringLiteral("002 24299"), qzm::TelegraphToChinese);
}
BENCHMARK(BM_TelegraphToChineseBigTableOddCodes)
    ->Arg(50)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_ChineseToTelegraphBigTable(benchmark::State &state)
{
    runBigTable(state, QStringLiteral("中文"), qzm::ChineseToTelegraph);
}
BENCHMARK(BM_ChineseToTelegraphBigTable)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
