// SPDX-License-Identifier: GPL-3.0-or-later
// How fast the audio decoder reads sound: a 48 kHz mono stream of keyed
// text in band noise, fed in blocks as the command line feeds a file. The
// x_real_time counter is seconds of sound read per second of one core.

#include "audiodecoder.h"
#include "morsesignal.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

using vantrel::listening::AudioDecoder;

const std::vector<float> &soundAt48k()
{
    static const std::vector<float> sound = [] {
        vantrel::listening::SignalStyle style;
        style.sampleRate = 48000;
        style.pitchHz = 650;
        style.wpm = 25;
        style.snrDb = 0;
        QRandomGenerator random(2026);
        return vantrel::listening::renderMorse(
            QStringLiteral("cq cq de bg1abc bg1abc pse k 5nn 001 tu 73 qrz? paris paris"), style, random);
    }();
    return sound;
}

// The state: searching for a tone first, then reading it.
void readsSound(benchmark::State &state, double pitch)
{
    const std::vector<float> &sound = soundAt48k();
    const qsizetype block = 8192;
    for (auto _ : state) {
        AudioDecoder decoder(48000, pitch);
        for (qsizetype at = 0; at < qsizetype(sound.size()); at += block)
            decoder.feed(sound.data() + at, std::min(block, qsizetype(sound.size()) - at));
        decoder.finish();
        benchmark::DoNotOptimize(decoder.text());
    }
    const double seconds = double(sound.size()) / 48000;
    state.counters["x_real_time"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.SetItemsProcessed(state.iterations() * qint64(sound.size()));
}

void BM_DecodeAudio48kFindsThePitch(benchmark::State &state)
{
    readsSound(state, 0);
}

void BM_DecodeAudio48kGivenPitch(benchmark::State &state)
{
    readsSound(state, 650);
}

} // namespace

BENCHMARK(BM_DecodeAudio48kFindsThePitch)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAudio48kGivenPitch)->Unit(benchmark::kMillisecond);
