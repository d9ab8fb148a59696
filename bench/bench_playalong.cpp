// SPDX-License-Identifier: GPL-3.0-or-later
// An hour-long recording played while it is read (听码's 边放边解), on an
// engine without a device that runs on a clock of its own, so the hour
// passes as fast as the reading allows. Reports how much faster than real
// time that is ("x_real_time") and how much the peak resident size grew
// ("peak_MiB"): the recording is read a block at a time, so the peak must
// not follow its length (an hour at the engine's rate is 690 MB as floats).

#include "benchsupport.h"
#include "listensession.h"
#include "morsesignal.h"
#include "playalong.h"
#include "soundengine.h"
#include "wavreader.h"

#include <QIODevice>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

namespace {

using namespace vantrel;

// A WAV stream that is never stored whole: a header saying "to the end of
// the stream", then half a minute of keyed text again and again.
class RepeatingWav : public QIODevice {
public:
    RepeatingWav(double rate, double seconds)
    {
        listening::SignalStyle style;
        style.sampleRate = rate;
        style.snrDb = 10;
        QRandomGenerator random(7);
        const QByteArray wav = listening::wavFile(
            listening::renderMorse(QStringLiteral("cq cq de bg1abc bg1abc pse k 5nn 001 tu 73"), style,
                                   random),
            rate, listening::WavEncoding::Pcm16);
        m_header = wav.left(44);
        std::memset(m_header.data() + 40, 0xff, 4);
        m_loop = wav.mid(44);
        m_total = 44 + qint64(seconds * rate) * 2;
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        qint64 n = 0;
        while (n < max && m_at < m_total) {
            const QByteArray &part = m_at < 44 ? m_header : m_loop;
            const qint64 offset = m_at < 44 ? m_at : (m_at - 44) % m_loop.size();
            const qint64 take = std::min({max - n, qint64(part.size()) - offset, m_total - m_at});
            std::memcpy(data + n, part.constData() + offset, size_t(take));
            n += take;
            m_at += take;
        }
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_header, m_loop;
    qint64 m_total = 0, m_at = 0;
};

class ManualClock : public sound::Clock {
public:
    qint64 nanoseconds() const override { return now; }
    qint64 now = 1'000'000'000;
};

void BM_PlayAlongAnHour(benchmark::State &state)
{
    const double rate = double(state.range(0));
    const double seconds = 3600;
    qint64 peakKiB = 0;
    for (auto _ : state) {
        if (!bench::resetPeak()) {
            state.SkipWithError("this system cannot reset the peak resident size");
            return;
        }
        const qint64 before = bench::statusKiB("VmRSS");
        {
            RepeatingWav file(rate, seconds);
            listening::WavReader reader(&file);
            if (!reader.open()) {
                state.SkipWithError(qPrintable(reader.error()));
                return;
            }
            ManualClock clock;
            sound::SoundEngine::Options o;
            o.clock = &clock;
            o.ownThread = false;
            sound::SoundEngine engine(o);
            listening::ListenSession session(rate, true);
            listening::PlayAlong play(reader, session, engine);
            // The page's pace: a turn of the audio thread and one of the
            // page every 20 ms of the clock.
            do {
                clock.now += 20'000'000;
                engine.runAudioTurn();
                benchmark::DoNotOptimize(session.takeCharacters());
                session.takeRows();
            } while (play.pump());
            if (session.seconds() < seconds - 1)
                state.SkipWithError("the recording was not heard to its end");
        }
        peakKiB = std::max(peakKiB, bench::statusKiB("VmHWM") - before);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = double(peakKiB) / 1024.0;
}

} // namespace

BENCHMARK(BM_PlayAlongAnHour)->Arg(8000)->Arg(48000)->Unit(benchmark::kSecond)->Iterations(1);
