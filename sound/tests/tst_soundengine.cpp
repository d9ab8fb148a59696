// SPDX-License-Identifier: GPL-3.0-or-later
#include "bandmixer.h"
#include "devicefeeder.h"
#include "sampleclip.h"
#include "soundengine.h"
#include "tonegenerator.h"
#include "tonetrack.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

using namespace vantrel::sound;

namespace {

class ManualClock : public Clock {
public:
    qint64 nanoseconds() const override { return now; }
    void advanceMs(double ms) { now += qint64(ms * 1e6); }
    qint64 now = 1'000'000'000;
};

// What a sound device does, on a clock: it takes samples into a buffer of
// `capacity`, plays them at the sample rate and, when it runs dry, waits for
// more without counting the wait.
struct Device {
    const Clock *clock = nullptr;
    bool available = true;
    bool broken = false; // the stream fails (the server went away)
    bool stalled = false; // the stream stops moving without failing
    // How late the device reports what it has played. A real server adds its
    // own buffer to this, which may be longer than what the engine keeps
    // ahead while keying.
    qint64 reportLag = msToSamples(3);
    // Until then the report stands still while the device plays on: its
    // server held up for a moment on a busy machine.
    qint64 reportFrozenUntilNs = 0;
    qint64 lastReport = 0;
    qint64 capacity = msToSamples(200);
    int opens = 0;
    // Everything written, and how much of it has been played, per stream.
    std::vector<qint16> written;
    qint64 consumed = 0;
    qint64 lastNs = 0;
    mutable QMutex mutex;

    void advance()
    {
        const qint64 now = clock->nanoseconds();
        if (!stalled) {
            const qint64 budget = (now - lastNs) * vantrel::kSampleRate / 1'000'000'000;
            consumed = std::min(qint64(written.size()), consumed + budget);
        }
        lastNs = now;
    }
};

class FakePort : public DevicePort {
public:
    explicit FakePort(Device &d) : m_d(d) {}
    vantrel::Status open() override
    {
        QMutexLocker lock(&m_d.mutex);
        ++m_d.opens;
        if (!m_d.available) {
            return vantrel::Failure{QStringLiteral("no server")};
        }
        m_d.broken = m_d.stalled = false;
        m_d.written.clear();
        m_d.consumed = 0;
        m_d.lastNs = m_d.clock->nanoseconds();
        return {};
    }
    void close() override {}
    qint64 samplesFree() override
    {
        QMutexLocker lock(&m_d.mutex);
        m_d.advance();
        return m_d.capacity - (qint64(m_d.written.size()) - m_d.consumed);
    }
    qint64 write(const qint16 *samples, qint64 count) override
    {
        QMutexLocker lock(&m_d.mutex);
        m_d.advance();
        const qint64 n = std::min(count, m_d.capacity - (qint64(m_d.written.size()) - m_d.consumed));
        m_d.written.insert(m_d.written.end(), samples, samples + n);
        return n;
    }
    qint64 played() override
    {
        QMutexLocker lock(&m_d.mutex);
        m_d.advance();
        // A real device reports a little late, never early.
        if (m_d.clock->nanoseconds() >= m_d.reportFrozenUntilNs)
            m_d.lastReport = std::max<qint64>(0, m_d.consumed - m_d.reportLag);
        return m_d.lastReport;
    }
    bool failed() override
    {
        QMutexLocker lock(&m_d.mutex);
        return m_d.broken;
    }

private:
    Device &m_d;
};

// The engine's track as the feeder sees it, without the engine's thread.
struct TrackSource : SampleSource {
    ToneTrack track;
    ToneGenerator generator{toneAt(1234)};
    void render(qint64 count, qint16 *out) override { track.render(generator, count, out); }
    void skip(qint64 count) override { track.skip(count); }
};

// No step between neighbouring samples steeper than the sine itself allows.
int clicks(const std::vector<qint16> &s, int hz)
{
    const double maxStep =
        ToneGenerator::kCleanAmplitude * 2 * std::numbers::pi * hz / vantrel::kSampleRate + 2;
    int n = 0;
    for (size_t i = 1; i < s.size(); ++i)
        if (std::abs(s[i] - s[i - 1]) > maxStep)
            ++n;
    return n;
}

// Where sound is, as [start, end) runs of non-zero samples; the zero
// crossings inside a tone (shorter than a millisecond) do not split it.
QList<QPair<qint64, qint64>> toneSegments(const std::vector<qint16> &s)
{
    QList<QPair<qint64, qint64>> out;
    for (qint64 i = 0; i < qint64(s.size()); ++i) {
        if (s[size_t(i)] == 0)
            continue;
        if (!out.isEmpty() && i - out.last().second < kSamplesPerMs)
            out.last().second = i + 1;
        else
            out.append({i, i + 1});
    }
    return out;
}

constexpr qint64 kFill = msToSamples(60);

// Runs the feeder for `ms` in turns of `tickMs`, with nobody else acting.
void runFor(DeviceFeeder &feeder, TrackSource &source, ManualClock &clock, double ms, double tickMs = 4)
{
    for (double t = 0; t < ms; t += tickMs) {
        clock.advanceMs(tickMs);
        feeder.service(source);
    }
}

} // namespace

class TstSoundEngine : public QObject {
    Q_OBJECT
private slots:
    void toneStaysWholeWhileNoOneQueues();
    void silentRunKeepsAbsoluteTime();
    void lostDeviceTellsOnceAndKeepsTime_data();
    void lostDeviceTellsOnceAndKeepsTime();
    void fadeOutAndKeyingEndAtRest_data();
    void fadeOutAndKeyingEndAtRest();
    void noiseAndFadingFollowTheirSettings();
    void enginePlaysPlanAndComesBackAfterNoDevice();
    void engineShutdownFadesTheTone();

    void sidetoneWholeAfterLongIdle_data();
    void sidetoneWholeAfterLongIdle();
    void lostStreamIsReopenedByItself_data();
    void lostStreamIsReopenedByItself();
    void renderNeverWaitsForTheWindowThread();
    void appendReturnsRunPositions();
    void streamedRunSoundsAsTheReference();
    void underrunCountedWhenTheFeederStarves();

    void bandStationsAndSidetoneSoundTogether();
    void bandGoesWithItsRun();
    void bandNoiseMeetsItsSnr_data();
    void bandNoiseMeetsItsSnr();
    void bandConditionsFollowTheirSwitches_data();
    void bandConditionsFollowTheirSwitches();

    void clipSoundsAsRecorded_data();
    void clipSoundsAsRecorded();
    void stoppedClipFadesAndIsLetGo();
    void resamplerJoinsBlocksWithoutASeam_data();
    void resamplerJoinsBlocksWithoutASeam();
};

void TstSoundEngine::toneStaysWholeWhileNoOneQueues()
{
    // A dot and a dash queued, then two seconds in which the window thread
    // queues nothing (a long action elsewhere), then one more dot.
    ManualClock clock;
    Device device;
    device.clock = &clock;
    DeviceFeeder feeder(clock, [&] { return std::make_unique<FakePort>(device); }, {});
    TrackSource source;
    const ToneSpan dot = keyedSpan(0, msToSamples(60));
    const ToneSpan dash = keyedSpan(msToSamples(120), msToSamples(300));
    source.track.add(dot);
    source.track.add(dash);
    QCOMPARE(feeder.start(0, kFill), QString());
    // Uneven turns, as a busy machine gives them.
    for (int i = 0; i < 500; ++i) {
        clock.advanceMs(1 + (i * 7) % 9);
        feeder.service(source);
    }
    const qint64 late = source.track.queuedEnd();
    source.track.add(keyedSpan(late, late + msToSamples(60)));
    runFor(feeder, source, clock, 400);

    QCOMPARE(feeder.underruns(), 0);
    QVERIFY(feeder.audible());
    // Every sample the device got is the reference rendering of the same
    // spans: nothing cut, nothing moved.
    // The stream opens with a short silence of its own.
    const qint64 preRoll = DeviceFeeder::kPreRollSamples;
    QVERIFY(std::all_of(device.written.begin(), device.written.begin() + preRoll,
                        [](qint16 s) { return s == 0; }));
    const std::vector<qint16> run(device.written.begin() + preRoll, device.written.end());
    const std::vector<qint16> reference =
        renderSpans({dot, dash, keyedSpan(late, late + msToSamples(60))}, qint64(run.size()), toneAt(1234));
    QVERIFY(run == reference);
    QCOMPARE(clicks(device.written, 1234), 0);
    // The heard position trails the clock by the device's reporting lag only.
    QVERIFY(feeder.played() > late + msToSamples(60));
}

void TstSoundEngine::silentRunKeepsAbsoluteTime()
{
    ManualClock clock;
    Device device;
    device.clock = &clock;
    device.available = false;
    DeviceFeeder feeder(clock, [&] { return std::make_unique<FakePort>(device); }, {});
    TrackSource source;
    QCOMPARE(feeder.start(0, kFill), DeviceFeeder::noDeviceMessage());
    QVERIFY(!feeder.audible());
    // 60 s of uneven turns: the heard position is the clock's, to the
    // sample, however many turns there were.
    double elapsedMs = 0;
    for (int i = 0; elapsedMs < 60000; ++i) {
        const double tick = 1 + (i * 13) % 17;
        clock.advanceMs(tick);
        elapsedMs += tick;
        feeder.service(source);
        QCOMPARE(feeder.played(), qint64(std::llround(elapsedMs * kSamplesPerMs)));
    }
    // The source is kept ahead of the clock, so sound queued now is placed
    // where it would be on a device.
    QVERIFY(source.track.cursor() >= feeder.played());
    QCOMPARE(feeder.takeProblem(), QString());

    // The next run looks again, and a server that has come back plays.
    device.available = true;
    const qint64 at = source.track.cursor();
    source.track.add(keyedSpan(at, at + msToSamples(50)));
    QCOMPARE(feeder.start(at, kFill), QString());
    QCOMPARE(device.opens, 2);
    runFor(feeder, source, clock, 200);
    QVERIFY(feeder.audible());
    QVERIFY(std::any_of(device.written.begin(), device.written.end(), [](qint16 s) { return s != 0; }));
}

void TstSoundEngine::lostDeviceTellsOnceAndKeepsTime_data()
{
    QTest::addColumn<bool>("fails"); // else it stalls
    QTest::newRow("stream fails") << true;
    QTest::newRow("stream stalls") << false;
}

void TstSoundEngine::lostDeviceTellsOnceAndKeepsTime()
{
    QFETCH(bool, fails);
    ManualClock clock;
    Device device;
    device.clock = &clock;
    DeviceFeeder feeder(clock, [&] { return std::make_unique<FakePort>(device); }, {});
    TrackSource source;
    QCOMPARE(feeder.start(0, kFill), QString());
    runFor(feeder, source, clock, 1000);
    (fails ? device.broken : device.stalled) = true;
    QStringList told;
    qint64 before = feeder.played();
    for (int i = 0; i < 2000; ++i) { // 8 s
        clock.advanceMs(4);
        feeder.service(source);
        const QString p = feeder.takeProblem();
        if (!p.isEmpty())
            told << p;
        QVERIFY(feeder.played() >= before);
        before = feeder.played();
    }
    QCOMPARE(told, QStringList{DeviceFeeder::lostDeviceMessage()});
    QVERIFY(!feeder.audible());
    // Time went on silently: 9 s in all, less at most the stall and the
    // device's lag before it was noticed.
    QVERIFY(feeder.played() >= msToSamples(9000 - 2100));
    QVERIFY(feeder.played() <= msToSamples(9000));
}

void TstSoundEngine::fadeOutAndKeyingEndAtRest_data()
{
    QTest::addColumn<int>("action"); // 0 fade out a planned tone, 1 key up, 2 fade out a held key
    QTest::addColumn<int>("atMs");
    QTest::newRow("fade mid-tone") << 0 << 100;
    QTest::newRow("fade during the rise") << 0 << 2;
    QTest::newRow("key up when held") << 1 << 100;
    QTest::newRow("key up during the rise") << 1 << 3;
    QTest::newRow("exit while the key is held") << 2 << 100;
}

void TstSoundEngine::fadeOutAndKeyingEndAtRest()
{
    QFETCH(int, action);
    QFETCH(int, atMs);
    ToneTrack track;
    ToneGenerator generator(toneAt(1000));
    if (action == 0)
        track.add(keyedSpan(0, msToSamples(500)));
    else
        track.keyDown();
    std::vector<qint16> out(size_t(msToSamples(atMs)));
    track.render(generator, qint64(out.size()), out.data());
    if (action == 1)
        track.keyUp();
    else
        track.fadeOut();
    QVERIFY(!track.keyIsDown());
    std::vector<qint16> rest(size_t(msToSamples(50)));
    track.render(generator, qint64(rest.size()), rest.data());
    out.insert(out.end(), rest.begin(), rest.end());

    // Sound stops within one 5 ms ramp of the call, without a jump.
    const size_t restAt = size_t(msToSamples(atMs) + kRampSamples + 1);
    QVERIFY(std::all_of(out.begin() + qsizetype(restAt), out.end(), [](qint16 s) { return s == 0; }));
    QCOMPARE(clicks(out, 1000), 0);
    QVERIFY(!track.busy());
}

void TstSoundEngine::noiseAndFadingFollowTheirSettings()
{
    // Noise alone: its power in a 500 Hz band is the tone's power less the
    // signal-to-noise ratio. White noise's total power is vantrel::kSampleRate/2/500
    // such bands.
    ToneSettings noisy = toneAt(700);
    noisy.noiseSnrDb = 6.0;
    noisy.seed = 42;
    ToneGenerator gen(noisy);
    const qint64 n = msToSamples(10000);
    std::vector<float> silence(size_t(n), 0.0f), full(size_t(n), 1.0f);
    std::vector<qint16> s(static_cast<size_t>(n));
    gen.render(silence.data(), n, s.data());
    double power = 0;
    for (qint16 v : s)
        power += double(v) * v;
    power /= double(n);
    const double tonePower = gen.amplitude() * gen.amplitude() / 2;
    const double in500Hz = power / (vantrel::kSampleRate / 2.0 / 500.0);
    QVERIFY(std::abs(10 * std::log10(tonePower / in500Hz) - 6.0) < 0.2);

    // Same seed, same sound; another seed, another.
    auto render = [&](const ToneSettings &t) {
        ToneGenerator g(t);
        std::vector<qint16> out(size_t(msToSamples(2000)));
        g.render(full.data(), qint64(out.size()), out.data());
        return out;
    };
    ToneSettings faded = toneAt(700);
    faded.volume = 0.8;
    faded.noiseSnrDb = 10.0;
    faded.fading = true;
    faded.seed = 7;
    QVERIFY(render(faded) == render(faded));
    ToneSettings other = faded;
    other.seed = 8;
    QVERIFY(render(faded) != render(other));

    // Fading: the tone's strength wanders slowly around unit mean power, is
    // held below twice the mean, and leaves room so nothing clips.
    ToneSettings fadingOnly = toneAt(700);
    fadingOnly.fading = true;
    fadingOnly.seed = 3;
    ToneGenerator fg(fadingOnly);
    const qint64 minute = msToSamples(600000);
    std::vector<qint16> block(size_t(msToSamples(100)));
    double meanSquare = 0;
    int blocks = 0;
    double lowest = 1e9, highest = 0;
    for (qint64 done = 0; done < minute; done += qint64(block.size()), ++blocks) {
        fg.render(full.data(), qint64(block.size()), block.data());
        double p = 0;
        for (qint16 v : block)
            p += double(v) * v;
        const double rms = std::sqrt(p / double(block.size())) / (fg.amplitude() / std::numbers::sqrt2);
        meanSquare += rms * rms;
        lowest = std::min(lowest, rms);
        highest = std::max(highest, rms);
    }
    meanSquare /= blocks;
    QVERIFY2(meanSquare > 0.6 && meanSquare < 1.4, qPrintable(QString::number(meanSquare)));
    QVERIFY(lowest < 0.3); // deep fades happen
    QVERIFY(highest > 1.5); // and peaks
    QVERIFY(highest <= 2.01);
    QVERIFY(fg.amplitude() * 2 <= 32767);
}

namespace {

// The engine on a fake device that plays in real time.
struct EngineRig {
    SteadyClock clock;
    Device device;
    std::unique_ptr<SoundEngine> engine;
    explicit EngineRig(bool available)
    {
        device.clock = &clock;
        device.available = available;
        SoundEngine::Options o;
        o.openPort = [this] { return std::make_unique<FakePort>(device); };
        engine = std::make_unique<SoundEngine>(o);
    }
    std::vector<qint16> written()
    {
        QMutexLocker lock(&device.mutex);
        return device.written;
    }
};

TonePiece twoTones()
{
    return {{keyedSpan(0, msToSamples(60)), keyedSpan(msToSamples(120), msToSamples(300))}, msToSamples(300)};
}

} // namespace

void TstSoundEngine::enginePlaysPlanAndComesBackAfterNoDevice()
{
    EngineRig rig(false);
    QSignalSpy finished(rig.engine.get(), &SoundEngine::finished);
    QSignalSpy problems(rig.engine.get(), &SoundEngine::problem);
    const ToneSettings tone = toneAt(880);

    // No device: the run says so once and still ends, on time's own clock.
    rig.engine->play(twoTones(), tone);
    QVERIFY(rig.engine->isPlaying());
    QVERIFY(finished.wait(10000));
    QCOMPARE(problems.size(), 1);
    QCOMPARE(problems[0][0].toString(), DeviceFeeder::noDeviceMessage());
    QVERIFY(rig.engine->playedSamples() >= twoTones().length);
    QVERIFY(!rig.engine->isPlaying());

    // The server is back: the next run finds it and plays the plan exactly.
    rig.device.available = true;
    rig.engine->play(twoTones(), tone, msToSamples(20));
    QVERIFY(finished.wait(10000));
    QCOMPARE(problems.size(), 1);
    const std::vector<qint16> heard = rig.written();
    const std::vector<qint16> reference = renderPiece(twoTones(), tone);
    // The tones as heard, placed relative to the first one: the same lengths
    // and gaps as the plan's (the oscillator's phase may differ, so the
    // near-silent first and last samples of a ramp may round either way).
    const QList<QPair<qint64, qint64>> got = toneSegments(heard), want = toneSegments(reference);
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QVERIFY(std::abs((got[i].first - got[0].first) - (want[i].first - want[0].first)) <= 3);
        QVERIFY(std::abs((got[i].second - got[0].first) - (want[i].second - want[0].first)) <= 3);
    }
    QCOMPARE(clicks(heard, 880), 0);
}

void TstSoundEngine::engineShutdownFadesTheTone()
{
    EngineRig rig(true);
    rig.engine->setToneSettings(toneAt(1000));
    rig.engine->keyDown();
    QTRY_VERIFY_WITH_TIMEOUT(rig.engine->audible() && rig.engine->playedSamples() > msToSamples(100), 10000);
    rig.engine->shutdown();
    const std::vector<qint16> heard = rig.written();
    QVERIFY(!heard.empty());
    // The stream closed at rest, after a fade with no jump in it.
    const auto lastSound = std::find_if(heard.rbegin(), heard.rend(), [](qint16 s) { return s != 0; });
    QVERIFY(lastSound != heard.rend());
    QVERIFY(lastSound != heard.rbegin());
    QCOMPARE(clicks(heard, 1000), 0);
    QVERIFY(!rig.engine->audible());
}

namespace {

// The engine without a thread of its own: the test runs the audio thread's
// turns itself, on its own clock, so an hour of idle takes no time and every
// run is the same.
struct TurnRig {
    ManualClock clock;
    Device device;
    std::unique_ptr<SoundEngine> engine;
    int turns = 0;
    explicit TurnRig(qint64 reportLag = msToSamples(3))
    {
        device.clock = &clock;
        device.reportLag = reportLag;
        SoundEngine::Options o;
        o.openPort = [this] { return std::make_unique<FakePort>(device); };
        o.clock = &clock;
        o.ownThread = false;
        engine = std::make_unique<SoundEngine>(o);
    }
    // The audio thread turning every `tickMs` for `ms`.
    void run(double ms, double tickMs = 4)
    {
        for (double t = 0; t < ms; t += tickMs) {
            clock.advanceMs(tickMs);
            engine->runAudioTurn();
            ++turns;
        }
    }
    qint64 consumed()
    {
        QMutexLocker lock(&device.mutex);
        device.advance();
        return device.consumed;
    }
    std::vector<qint16> written()
    {
        QMutexLocker lock(&device.mutex);
        return device.written;
    }
};

TonePiece tone(qint64 ms, qint64 lengthMs)
{
    return {{keyedSpan(0, msToSamples(ms))}, msToSamples(lengthMs)};
}

} // namespace

void TstSoundEngine::sidetoneWholeAfterLongIdle_data()
{
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("reportLagMs");
    QTest::addColumn<int>("frozenReportMs"); // once, a second into the idle time
    QTest::newRow("10 s") << 10'000 << 3 << 0;
    QTest::newRow("1 min") << 60'000 << 3 << 0;
    QTest::newRow("5 min") << 300'000 << 3 << 0;
    // The server's own buffer makes its report later than all the engine
    // keeps ahead while keying.
    QTest::newRow("1 min, late reports") << 60'000 << 40 << 0;
    // What is kept ahead for a report held up once is given back, or every
    // key-down after it would sound that much later.
    QTest::newRow("1 min, a report held up once") << 60'000 << 3 << 400;
}

void TstSoundEngine::sidetoneWholeAfterLongIdle()
{
    QFETCH(int, idleMs);
    QFETCH(int, reportLagMs);
    QFETCH(int, frozenReportMs);
    TurnRig rig(msToSamples(reportLagMs));
    QSignalSpy audibleChanges(rig.engine.get(), &SoundEngine::audibleChanged);
    // The sending page opens its keying run when it is shown, then nobody
    // keys for a long while.
    rig.engine->beginRun(toneAt(700), SoundEngine::RunKind::Keying);
    rig.run(1000);
    rig.device.reportFrozenUntilNs = rig.clock.now + qint64(frozenReportMs) * 1'000'000;
    rig.run(idleMs - 1000);
    QVERIFY(rig.engine->audible());
    const qint64 keyedAt = rig.consumed();
    const qint64 writtenBefore = qint64(rig.written().size());
    rig.engine->keyDown();
    rig.run(120);
    rig.engine->keyUp();
    rig.run(100);

    QCOMPARE(rig.device.opens, 1); // the stream stayed open all along
    QCOMPARE(rig.engine->underruns(), 0);
    QVERIFY(rig.engine->audible());
    QCoreApplication::processEvents();
    QCOMPARE(audibleChanges.size(), 1); // became audible once, never lost
    const std::vector<qint16> all = rig.written();
    QVERIFY(std::all_of(all.begin(), all.begin() + writtenBefore, [](qint16 v) { return v == 0; }));
    const QList<QPair<qint64, qint64>> tones = toneSegments(all);
    QCOMPARE(tones.size(), 1);
    // Key-down to the first sample at the device, within the sidetone's
    // budget; the element as long as the key was held, to a turn.
    QVERIFY2(tones[0].first - keyedAt <= msToSamples(30),
             qPrintable(QString::number(tones[0].first - keyedAt)));
    QVERIFY(std::abs(tones[0].second - tones[0].first - msToSamples(120)) <= msToSamples(4) + kRampSamples);
    QCOMPARE(clicks(all, 700), 0);
}

void TstSoundEngine::lostStreamIsReopenedByItself_data()
{
    QTest::addColumn<bool>("fails"); // else it stalls
    QTest::addColumn<int>("serverAwayMs"); // the server cannot be reached this long
    QTest::newRow("stream fails") << true << 0;
    QTest::newRow("stream stalls") << false << 0;
    QTest::newRow("server restarts") << true << 5000;
}

void TstSoundEngine::lostStreamIsReopenedByItself()
{
    QFETCH(bool, fails);
    QFETCH(int, serverAwayMs);
    TurnRig rig;
    QSignalSpy audibleChanges(rig.engine.get(), &SoundEngine::audibleChanged);
    QSignalSpy problems(rig.engine.get(), &SoundEngine::problem);
    rig.engine->beginRun(toneAt(700), SoundEngine::RunKind::Keying);
    rig.run(1000);
    QVERIFY(rig.engine->audible());
    {
        QMutexLocker lock(&rig.device.mutex);
        (fails ? rig.device.broken : rig.device.stalled) = true;
        rig.device.available = serverAwayMs == 0;
    }
    bool wentSilent = false;
    for (int i = 0; i < 1000 && !wentSilent; ++i) { // up to 4 s
        rig.run(4);
        wentSilent = !rig.engine->audible();
    }
    QVERIFY(wentSilent);
    rig.run(serverAwayMs);
    QVERIFY(!rig.engine->audible());
    rig.device.available = true;
    rig.run(1500);
    QVERIFY(rig.engine->audible());
    QVERIFY(rig.device.opens >= 2);
    QCoreApplication::processEvents();
    QCOMPARE(problems.size(), 1);
    // The page is told each time: sound, none, sound again.
    QCOMPARE(audibleChanges.size(), 3);
    QCOMPARE(audibleChanges.last().at(0).toBool(), true);

    // The key sounds on the new stream.
    const qint64 before = qint64(rig.written().size());
    rig.engine->keyDown();
    rig.run(60);
    rig.engine->keyUp();
    rig.run(60);
    const std::vector<qint16> all = rig.written();
    QVERIFY(std::any_of(all.begin() + before, all.end(), [](qint16 v) { return v != 0; }));
}

void TstSoundEngine::renderNeverWaitsForTheWindowThread()
{
    // The window thread (this one) holds a key down and then stays busy
    // inside the engine, queueing a piece far larger than the ring between
    // the threads, while the audio thread turns on the test's clock.
    TurnRig rig;
    rig.engine->beginRun(toneAt(700), SoundEngine::RunKind::Keying);
    rig.run(200);
    rig.engine->keyDown();

    std::atomic<bool> windowBusy{true};
    std::atomic<int> turnsWhileBusy{0};
    std::atomic<bool> stopAudio{false};
    std::thread audio([&] {
        // At least two seconds of the clock, and on until the window thread
        // is done.
        for (int i = 0; i < 500 || !stopAudio; ++i) {
            rig.clock.advanceMs(4);
            rig.engine->runAudioTurn();
            if (windowBusy)
                ++turnsWhileBusy;
        }
    });
    TonePiece huge;
    for (qint64 i = 0; i < 50'000; ++i)
        huge.tones.push_back(keyedSpan(msToSamples(60'000 + 100 * i), msToSamples(60'000 + 100 * i + 50)));
    rig.engine->append(huge);
    windowBusy = false;
    stopAudio = true;
    audio.join();
    rig.engine->keyUp();
    rig.run(100);

    // The ring holds 4096 commands and a turn takes at most that many: the
    // window thread could only be done after the audio thread had taken
    // most of them, in at least eleven turns ended while it was still busy.
    QVERIFY2(turnsWhileBusy >= 9, qPrintable(QString::number(turnsWhileBusy)));
    QCOMPARE(rig.engine->underruns(), 0);
    QCOMPARE(toneSegments(rig.written()).size(), 1); // the held tone, unbroken
}

void TstSoundEngine::appendReturnsRunPositions()
{
    TurnRig rig;
    // A run before this one, so that run and stream positions differ.
    rig.engine->play(tone(50, 50), toneAt(600));
    rig.run(500);
    QVERIFY(!rig.engine->isPlaying());

    rig.engine->beginRun(toneAt(600));
    QCOMPARE(rig.engine->append(tone(60, 120)), 0);
    QCOMPARE(rig.engine->append(tone(180, 240)), msToSamples(120));
    QCOMPARE(rig.engine->append(tone(60, 80)), msToSamples(360));
    rig.run(100);
    QCOMPARE(rig.engine->append(tone(60, 60)), msToSamples(440));
    // Everything queued has been heard: the next piece comes after now,
    // soon enough, and whole.
    rig.run(1000);
    const qint64 heard = rig.engine->playedSamples();
    QVERIFY(heard >= msToSamples(500));
    const qint64 late = rig.engine->append(tone(60, 60));
    QVERIFY(late >= heard);
    QVERIFY2(late <= heard + msToSamples(300), qPrintable(QString::number(late - heard)));
    rig.engine->endRun();
    rig.run(1000);
    QVERIFY(!rig.engine->isPlaying());
    QVERIFY(rig.engine->playedSamples() >= late + msToSamples(60));
    // The five pieces on this run's stream (the first run had its own).
    QCOMPARE(toneSegments(rig.written()).size(), 5);
}

void TstSoundEngine::streamedRunSoundsAsTheReference()
{
    TurnRig rig;
    const ToneSettings settings = toneAt(750);
    const std::vector<TonePiece> pieces{tone(60, 120), tone(180, 240), tone(3, 10), tone(60, 420)};
    rig.engine->beginRun(settings);
    TonePiece whole;
    for (const TonePiece &p : pieces) {
        // Fed as a streaming caller feeds: a little ahead of the listener.
        while (rig.engine->playedSamples() + rig.engine->lead() < whole.length)
            rig.run(4);
        const qint64 at = rig.engine->append(p);
        QCOMPARE(at, whole.length);
        for (const ToneSpan &s : p.tones)
            whole.tones.push_back(ToneSpan{at + s.on, at + s.off, s.ramp});
        whole.length = at + p.end();
    }
    rig.engine->endRun();
    rig.run(2000);
    QVERIFY(!rig.engine->isPlaying());
    QCOMPARE(rig.engine->underruns(), 0);
    const std::vector<qint16> all = rig.written();
    const qint64 preRoll = DeviceFeeder::kPreRollSamples;
    QVERIFY(qint64(all.size()) >= preRoll + whole.length);
    const std::vector<qint16> run(all.begin() + preRoll, all.begin() + preRoll + whole.length);
    QVERIFY(run == renderPiece(whole, settings));
}

void TstSoundEngine::underrunCountedWhenTheFeederStarves()
{
    TurnRig rig;
    rig.engine->beginRun(toneAt(600), SoundEngine::RunKind::Keying);
    rig.engine->keyDown();
    rig.run(500);
    QCOMPARE(rig.engine->underruns(), 0);
    // The audio thread gets no processor for 100 ms: the device plays all
    // it had and waits.
    rig.clock.advanceMs(100);
    rig.run(100);
    QCOMPARE(rig.engine->underruns(), 1);
    rig.clock.advanceMs(50);
    rig.run(4);
    QCOMPARE(rig.engine->underruns(), 2);
    rig.engine->keyUp();
}

namespace {

// Amplitude of the `hz` component in samples [from, from + n), by a Goertzel
// filter: what a receiver tuned there hears.
double toneAmplitude(const std::vector<qint16> &s, qint64 from, qint64 n, int hz)
{
    const double w = 2 * std::numbers::pi * hz / vantrel::kSampleRate;
    const double coefficient = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (qint64 i = from; i < from + n && i < qint64(s.size()); ++i) {
        const double s0 = s[size_t(i)] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return 2 * std::sqrt(std::max(0.0, power)) / double(n);
}

// The amplitude at `hz` in each 10 ms window: 10 ms holds a whole number of
// cycles of every multiple of 100 Hz, so such tones do not leak into each
// other's windows.
constexpr qint64 kWindow = msToSamples(10);
std::vector<double> amplitudes(const std::vector<qint16> &s, int hz)
{
    std::vector<double> out;
    for (qint64 at = 0; at + kWindow <= qint64(s.size()); at += kWindow)
        out.push_back(toneAmplitude(s, at, kWindow, hz));
    return out;
}

// Windows where a tone sounds, as [first, last]: above 75 % of its steady
// strength (the median of the windows it sounds in). The window at another
// tone's keyed edge reads up to some 15 % off, as the edge's splatter adds
// to the filter's output; a break of a few milliseconds reads far lower.
QPair<int, int> fullSpan(const std::vector<double> &a, int *count)
{
    const double loudest = *std::max_element(a.begin(), a.end());
    std::vector<double> sounding;
    std::copy_if(a.begin(), a.end(), std::back_inserter(sounding),
                 [&](double v) { return v > 0.3 * loudest; });
    std::nth_element(sounding.begin(), sounding.begin() + sounding.size() / 2, sounding.end());
    const double top = sounding[sounding.size() / 2];
    int first = -1, last = -1;
    *count = 0;
    for (int i = 0; i < int(a.size()); ++i) {
        if (a[size_t(i)] > 0.75 * top) {
            if (first < 0)
                first = i;
            last = i;
            ++*count;
        }
    }
    return {first, last};
}

} // namespace

void TstSoundEngine::bandStationsAndSidetoneSoundTogether()
{
    TurnRig rig;
    rig.engine->beginRun(toneAt(600), SoundEngine::RunKind::Keying);
    rig.engine->setBand(BandSettings{});
    rig.run(100);
    // A long call at 500 Hz; a second station at 900 Hz comes in while it
    // sounds and is taken off the band before it ends; the learner keys
    // over both.
    const int a = rig.engine->addStation(StationSettings{500, 1.0, false, 1});
    QVERIFY(a >= 0);
    rig.engine->keyStation(a, tone(1500, 1500), 0);
    rig.run(300);
    const int b = rig.engine->addStation(StationSettings{900, 0.5, false, 2});
    QVERIFY(b >= 0 && b != a);
    rig.engine->keyStation(b, tone(1000, 1000), 0);
    rig.run(300);
    rig.engine->keyDown();
    rig.run(200);
    rig.engine->keyUp();
    rig.run(100);
    rig.engine->removeStation(b);
    rig.run(1200);
    QCOMPARE(rig.engine->underruns(), 0);

    const std::vector<qint16> heard = rig.written();
    const std::vector<double> atA = amplitudes(heard, 500), atB = amplitudes(heard, 900),
                              atSide = amplitudes(heard, 600);
    int countA = 0, countB = 0, countSide = 0;
    const QPair<int, int> spanA = fullSpan(atA, &countA), spanB = fullSpan(atB, &countB),
                          spanSide = fullSpan(atSide, &countSide);
    // Station A whole through everything that came and went over it: every
    // window of its 1.5 s at full strength, none missing.
    QVERIFY2(countA >= 148 && countA == spanA.second - spanA.first + 1, qPrintable(QString::number(countA)));
    // B from its start until it was removed (600 ms), at its own level.
    QVERIFY2(std::abs(countB - 60) <= 2 && countB == spanB.second - spanB.first + 1,
             qPrintable(QString::number(countB)));
    QVERIFY(spanB.first > spanA.first && spanB.second < spanA.second);
    const double ratio = atB[size_t(spanB.first + 5)] / atA[size_t(spanB.first + 5)];
    QVERIFY2(std::abs(ratio - 0.5) < 0.02, qPrintable(QString::number(ratio)));
    // The sidetone over both, as long as the key was held.
    QVERIFY2(std::abs(countSide - 20) <= 2, qPrintable(QString::number(countSide)));
    QVERIFY(spanSide.first > spanB.first && spanSide.second < spanB.second);
    // Both stations at the same strength with the sidetone on as without
    // (inside its keyed edges).
    for (int i = spanSide.first + 1; i < spanSide.second; ++i) {
        QVERIFY(std::abs(atA[size_t(i)] / atA[size_t(spanA.first + 2)] - 1) < 0.02);
        QVERIFY(std::abs(atB[size_t(i)] / atB[size_t(spanB.first + 2)] - 1) < 0.02);
    }
}

void TstSoundEngine::bandGoesWithItsRun()
{
    TurnRig rig;
    BandSettings band;
    band.noiseSnrDb = 0;
    band.staticCrashes = true;
    rig.engine->beginRun(toneAt(600), SoundEngine::RunKind::Keying);
    rig.engine->setBand(band);
    const int a = rig.engine->addStation(StationSettings{});
    rig.engine->keyStation(a, tone(5000, 5000), 0);
    rig.run(300);
    rig.engine->stop();
    rig.run(500);
    // The next run, a plain one, has its tone and nothing of the band.
    const ToneSettings settings = toneAt(750);
    rig.engine->beginRun(settings);
    const qint64 at = rig.engine->append(tone(60, 120));
    QCOMPARE(at, 0);
    rig.engine->endRun();
    rig.run(1000);
    QVERIFY(!rig.engine->isPlaying());
    // The device was closed once the band had faded: this run's stream is
    // a new one.
    QCOMPARE(rig.device.opens, 2);
    const QList<QPair<qint64, qint64>> segments = toneSegments(rig.written());
    QCOMPARE(segments.size(), 1);
    // (The first and last samples of the ramps round to nothing.)
    QVERIFY(std::abs(segments[0].second - segments[0].first - msToSamples(60)) <= 4);
}

void TstSoundEngine::bandNoiseMeetsItsSnr_data()
{
    QTest::addColumn<double>("snrDb");
    QTest::newRow("+20 dB") << 20.0;
    QTest::newRow("+6 dB") << 6.0;
    QTest::newRow("0 dB") << 0.0;
}

void TstSoundEngine::bandNoiseMeetsItsSnr()
{
    QFETCH(double, snrDb);
    BandSettings band;
    band.noiseSnrDb = snrDb;
    band.seed = 7;
    // Three seconds of a level-1 station (long enough that the noise in the
    // filter's narrow band hardly moves the estimate), then noise alone.
    const std::vector<qint16> s = renderBand(
        band, {{StationSettings{700, 1.0, false, 3}, {keyedSpan(0, msToSamples(3000))}}}, msToSamples(4000));
    double noisePower = 0;
    for (qint64 i = msToSamples(3000); i < msToSamples(4000); ++i)
        noisePower += double(s[size_t(i)]) * s[size_t(i)];
    noisePower /= double(msToSamples(1000));
    const double amplitude = toneAmplitude(s, msToSamples(100), msToSamples(2800), 700);
    const double measured =
        10 * std::log10((amplitude * amplitude / 2) / (noisePower * 500 / (vantrel::kSampleRate / 2)));
    QVERIFY2(std::abs(measured - snrDb) < 0.5, qPrintable(QString::number(measured)));
    // Room was left for the noise: hardly a sample at the ceiling.
    const auto clipped = std::count_if(s.begin(), s.end(), [](qint16 v) { return std::abs(v) >= 32767; });
    QVERIFY(clipped < 10);
}

void TstSoundEngine::bandConditionsFollowTheirSwitches_data()
{
    QTest::addColumn<bool>("flutter");
    QTest::addColumn<bool>("staticCrashes");
    QTest::newRow("quiet band") << false << false;
    QTest::newRow("flutter") << true << false;
    QTest::newRow("static") << false << true;
}

void TstSoundEngine::bandConditionsFollowTheirSwitches()
{
    QFETCH(bool, flutter);
    QFETCH(bool, staticCrashes);
    BandSettings band;
    band.flutter = flutter;
    band.staticCrashes = staticCrashes;
    const qint64 length = msToSamples(10'000);
    // A steady carrier for the first half, nothing after.
    const std::vector<BandStation> stations{
        {StationSettings{800, 1.0, false, 5}, {keyedSpan(0, length / 2)}}};
    const std::vector<qint16> s = renderBand(band, stations, length);
    QVERIFY(s == renderBand(band, stations, length)); // the seed decides it all

    // Flutter roughens the carrier (its 10 ms strength wanders); without it
    // the strength holds.
    // (Static crashes would move it too, so that row does not look.)
    std::vector<double> strength = amplitudes(std::vector<qint16>(s.begin(), s.begin() + length / 2), 800);
    strength.erase(strength.begin());
    strength.pop_back();
    const auto [low, high] = std::minmax_element(strength.begin(), strength.end());
    if (flutter)
        QVERIFY2(*low < 0.6 * *high, qPrintable(QString::number(*low / *high)));
    else if (!staticCrashes)
        QVERIFY2(*low > 0.99 * *high, qPrintable(QString::number(*low / *high)));

    // Static: loud bursts on the silent half of the band; none without.
    // A burst ends after 50 ms without a loud sample.
    int bursts = 0;
    qint64 lastLoud = -msToSamples(1000);
    for (qint64 i = length / 2 + kWindow; i < length; ++i) {
        if (std::abs(s[size_t(i)]) <= 1000)
            continue;
        bursts += i - lastLoud > msToSamples(50);
        lastLoud = i;
    }
    if (staticCrashes)
        QVERIFY2(bursts >= 1 && bursts <= 12, qPrintable(QString::number(bursts)));
    else
        QVERIFY(std::all_of(s.begin() + length / 2 + kWindow, s.end(), [](qint16 v) { return v == 0; }));
}

namespace {

// A recorded tone: a sine of `hz` at half scale, `ms` long, at kSampleRate.
std::vector<float> recordedTone(int hz, qint64 ms)
{
    std::vector<float> s(size_t(msToSamples(ms)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / vantrel::kSampleRate));
    return s;
}

} // namespace

void TstSoundEngine::clipSoundsAsRecorded_data()
{
    QTest::addColumn<int>("blockMs"); // 0: the clip played as a run of its own
    QTest::newRow("whole") << 0;
    QTest::newRow("streamed in blocks of 70 ms") << 70;
    QTest::newRow("streamed in blocks of 10 ms") << 10;
}

void TstSoundEngine::clipSoundsAsRecorded()
{
    QFETCH(int, blockMs);
    TurnRig rig;
    QSignalSpy finished(rig.engine.get(), &SoundEngine::finished);
    // A run before, so that run and stream positions differ.
    rig.engine->play(tone(50, 50), toneAt(600));
    rig.run(500);
    const std::vector<float> recording = recordedTone(700, 1500);
    if (blockMs == 0) {
        rig.engine->playClip(SampleClip::make(recording));
        QCOMPARE(rig.engine->clipsHeld(), 1);
    } else {
        rig.engine->beginRun(ToneSettings{});
        const qint64 block = msToSamples(blockMs);
        for (qint64 at = 0; at < qint64(recording.size()); at += block) {
            // Fed as a streaming caller feeds: a little ahead of the listener.
            while (rig.engine->playedSamples() + rig.engine->lead() < at)
                rig.run(4);
            const qint64 n = std::min<qint64>(block, qint64(recording.size()) - at);
            std::vector<float> part(recording.begin() + at, recording.begin() + at + n);
            QCOMPARE(rig.engine->appendClip(SampleClip::make(std::move(part))), at);
            QVERIFY(rig.engine->clipsHeld() <= SoundEngine::kMaxClips);
        }
        rig.engine->endRun();
    }
    QVERIFY(rig.engine->isPlaying());
    rig.run(3000);
    QVERIFY(!rig.engine->isPlaying());
    QCoreApplication::processEvents();
    QCOMPARE(finished.size(), 2);
    QVERIFY(rig.engine->playedSamples() >= qint64(recording.size()));
    QCOMPARE(rig.engine->underruns(), 0);
    // Every clip let go once heard.
    QCOMPARE(rig.engine->clipsHeld(), 0);
    // Sample for sample the recording, after the opening silence of its
    // stream (a new one: the first run's closed once it had been heard).
    QCOMPARE(rig.device.opens, 2);
    const std::vector<qint16> all = rig.written();
    const qint64 before = 0, from = DeviceFeeder::kPreRollSamples;
    QVERIFY(qint64(all.size()) >= from + qint64(recording.size()));
    qint64 wrong = 0;
    for (size_t i = 0; i < recording.size(); ++i)
        wrong += std::abs(all[size_t(from) + i] - std::lround(recording[i] * 32767)) > 1;
    QCOMPARE(wrong, 0);
    QVERIFY(std::all_of(all.begin() + before, all.begin() + from, [](qint16 v) { return v == 0; }));
    QCOMPARE(clicks(std::vector<qint16>(all.begin() + before, all.end()), 700), 0);
}

void TstSoundEngine::stoppedClipFadesAndIsLetGo()
{
    TurnRig rig;
    auto clip = SampleClip::make(recordedTone(700, 10'000));
    const std::weak_ptr<const SampleClip> watch = clip;
    rig.engine->playClip(std::move(clip), 0.5);
    rig.run(1000);
    // The engine keeps the clip while it sounds, whoever else lets it go.
    QVERIFY(!watch.expired());
    const qint64 renderedAtStop = qint64(rig.written().size());
    rig.engine->stop();
    QCOMPARE(rig.engine->appendClip(SampleClip::make(recordedTone(700, 100))), -1);
    rig.run(500);
    QVERIFY(!rig.engine->isPlaying());
    QCOMPARE(rig.engine->clipsHeld(), 0);
    QVERIFY(watch.expired());
    const std::vector<qint16> all = rig.written();
    const QList<QPair<qint64, qint64>> sound = toneSegments(all);
    QCOMPARE(sound.size(), 1);
    // Faded within a ramp of where rendering stood, without a click, at the
    // volume asked for.
    QVERIFY2(sound[0].second <= renderedAtStop + kRampSamples + 1,
             qPrintable(QString::number(sound[0].second - renderedAtStop)));
    QCOMPARE(clicks(all, 700), 0);
    const auto loudest = *std::max_element(all.begin(), all.end());
    QVERIFY2(std::abs(loudest - 0.25 * 32767) < 50, qPrintable(QString::number(loudest)));
}

void TstSoundEngine::resamplerJoinsBlocksWithoutASeam_data()
{
    QTest::addColumn<int>("rate");
    QTest::newRow("8 kHz") << 8000;
    QTest::newRow("11025 Hz") << 11025;
    QTest::newRow("44.1 kHz") << 44100;
    QTest::newRow("96 kHz") << 96000;
}

namespace {

// A whole recording at `rate` brought to the engine's rate in one block.
std::shared_ptr<const SampleClip> resampledAtOnce(const std::vector<float> &input, double rate)
{
    StreamResampler resampler(rate);
    std::vector<float> out = resampler.push(input.data(), qint64(input.size()));
    const std::vector<float> rest = resampler.finish();
    out.insert(out.end(), rest.begin(), rest.end());
    return SampleClip::make(std::move(out));
}

} // namespace

void TstSoundEngine::resamplerJoinsBlocksWithoutASeam()
{
    QFETCH(int, rate);
    const int hz = 700;
    std::vector<float> input(static_cast<size_t>(rate)); // one second
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = float(0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    const auto whole = resampledAtOnce(input, rate);
    // One second at the engine's rate, the tone where it was.
    QVERIFY2(std::abs(whole->length() - vantrel::kSampleRate) <= 1,
             qPrintable(QString::number(whole->length())));
    double worst = 0;
    for (qint64 i = 0; i + vantrel::kSampleRate / rate < whole->length(); ++i)
        worst = std::max(
            worst,
            std::abs(whole->data()[i]
                     - 0.5 * std::sin(2 * std::numbers::pi * hz * double(i) / vantrel::kSampleRate)));
    QVERIFY2(worst < 0.05, qPrintable(QString::number(worst)));
    // Cut into uneven blocks, the same samples.
    StreamResampler stream(rate);
    std::vector<float> joined;
    const std::array<qint64, 5> blocks{1, 333, 17, 4096, 2};
    size_t at = 0;
    for (size_t k = 0; at < input.size(); ++k) {
        const qint64 n = std::min<qint64>(blocks[k % blocks.size()], qint64(input.size() - at));
        const std::vector<float> out = stream.push(input.data() + at, n);
        joined.insert(joined.end(), out.begin(), out.end());
        at += size_t(n);
    }
    const std::vector<float> rest = stream.finish();
    joined.insert(joined.end(), rest.begin(), rest.end());
    QCOMPARE(qint64(joined.size()), whole->length());
    QVERIFY(std::equal(joined.begin(), joined.end(), whole->data()));
}

QTEST_GUILESS_MAIN(TstSoundEngine)
#include "tst_soundengine.moc"
