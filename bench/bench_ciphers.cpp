// SPDX-License-Identifier: GPL-3.0-or-later
// Throughput of the text ciphers from 1 KB to 10 MB: the figures per byte stay
// flat when the cost is linear in the input.

#include "benchsupport.h"
#include "jjm.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// Lower-case letters with a space now and then, from a fixed seed.
QString letters(qsizetype size, quint32 seed)
{
    QRandomGenerator random(seed);
    // The characters start out with no set value, so the loop below has to write each one before
    // the text is read.
    QString text(size, Qt::Uninitialized);
    for (QChar &c : text)
        c = random.bounded(7) == 0 ? QChar(u' ') : QChar(char16_t(u'a' + random.bounded(26)));
    return text;
}

// Shared loop for the ciphers here: cipher is any callable taking text, key and notifier and
// returning a QString. Inputs are built before the timed loop, so generating them is not measured.
template <typename Cipher> void run(benchmark::State &state, Cipher cipher)
{
    const qsizetype size = qsizetype(state.range(0));
    const QString text = letters(size, 7);
    // As long as the text, so key handling grows with the input too; the other seed keeps the key
    // from equalling the text.
    const QString key = letters(size, 11);
    vantrel::SilentNotifier quiet;
    for (auto _ : state) {
        const QString result = cipher(text, key, quiet);
        benchmark::DoNotOptimize(result.constData());
    }
    // Counts one byte per character, although a QChar takes two: a size of 1024 is reported as
    // 1024 bytes per iteration.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ReverseText(benchmark::State &state)
{
    run(state,
        [](const QString &t, const QString &, vantrel::Notifier &n) { return jjm::ReverseText(t, n); });
}
BENCHMARK(BM_ReverseText)->Apply(vantrel::bench::inputSizes);

void BM_ShiftEncrypt(benchmark::State &state)
{
    // The count grows with the input: a size of 1024 passes "341". The lambda holds it by
    // reference, which works because run returns before count goes away.
    const QString count = QString::number(state.range(0) / 3);
    run(state, [&](const QString &t, const QString &, vantrel::Notifier &n) {
        return jjm::ShiftEncrypt(t, count, n);
    });
}
BENCHMARK(BM_ShiftEncrypt)->Apply(vantrel::bench::inputSizes);

void BM_ShiftDecrypt(benchmark::State &state)
{
    const QString count = QString::number(state.range(0) / 3);
    run(state, [&](const QString &t, const QString &, vantrel::Notifier &n) {
        return jjm::ShiftDecrypt(t, count, n);
    });
}
BENCHMARK(BM_ShiftDecrypt)->Apply(vantrel::bench::inputSizes);

void BM_RailEncrypt(benchmark::State &state)
{
    run(state,
        [](const QString &t, const QString &, vantrel::Notifier &n) { return jjm::RailEncrypt(t, n); });
}
BENCHMARK(BM_RailEncrypt)->Apply(vantrel::bench::inputSizes);

void BM_RailDecrypt(benchmark::State &state)
{
    // The input is the same random letters as for encryption, not the output of RailEncrypt.
    run(state,
        [](const QString &t, const QString &, vantrel::Notifier &n) { return jjm::RailDecrypt(t, n); });
}
BENCHMARK(BM_RailDecrypt)->Apply(vantrel::bench::inputSizes);

void BM_VigenereEncrypt(benchmark::State &state)
{
    run(state, [](const QString &t, const QString &k, vantrel::Notifier &n) {
        return jjm::VigenereEncrypt(t, k, n);
    });
}
BENCHMARK(BM_VigenereEncrypt)->Apply(vantrel::bench::inputSizes);

void BM_VigenereDecrypt(benchmark::State &state)
{
    run(state, [](const QString &t, const QString &k, vantrel::Notifier &n) {
        // The key is passed first here, unlike in VigenereEncrypt; both are QString, so the
        // compiler would accept either order.
        return jjm::VigenereDecrypt(k, t, n);
    });
}
BENCHMARK(BM_VigenereDecrypt)->Apply(vantrel::bench::inputSizes);

} // namespace
