// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the data files beside the program (practice lines, code tables) is
// done in the window's thread before anything sounds or shows, so its cost
// per byte is what a user waits for with a large file.

#include "benchsupport.h"
#include "datafile.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

namespace {

// Practice lines: words of letters and digits, a line break every 60 bytes.
QByteArray asciiLines(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789 ";
    for (qsizetype i = 0; i < size; ++i)
        bytes.append(i % 60 == 59 ? '\r' : alphabet[(i * 7919) % 37]);
    return bytes;
}

// Code-table style text: GBK characters with digits between them.
QByteArray chineseLines(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    const QByteArray unit = QByteArray("\xd6\xd0") + "0022" + QByteArray("\xce\xc4") + "2429\r\n";
    while (bytes.size() < size)
        bytes += unit;
    bytes.truncate(size);
    return bytes;
}

void decode(benchmark::State &state, const QByteArray &bytes)
{
    for (auto _ : state) {
        const QStringList lines = vantrel::splitAnsiLines(vantrel::decodeGbk(bytes));
        benchmark::DoNotOptimize(lines.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void BM_DecodeAsciiLines(benchmark::State &state)
{
    decode(state, asciiLines(qsizetype(state.range(0))));
}
BENCHMARK(BM_DecodeAsciiLines)->Apply(vantrel::bench::inputSizes);

void BM_DecodeGbkLines(benchmark::State &state)
{
    decode(state, chineseLines(qsizetype(state.range(0))));
}
BENCHMARK(BM_DecodeGbkLines)->Apply(vantrel::bench::inputSizes);

} // namespace
