// SPDX-License-Identifier: GPL-3.0-or-later
#include "soundengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace vantrel::sound {

namespace {

// Silence heard after the last sound before the device is closed, so that a
// closing stream never swallows the end of a ramp.
constexpr qint64 kTailSamples = msToSamples(100);
// A streaming caller decides the next piece this long before the device
// would need it: room for the window thread's own event-loop ticks.
constexpr qint64 kLeadMarginSamples = msToSamples(150);
// The longest the program's exit waits for its fade to be heard.
constexpr int kExitWaitMs = 300;

} // namespace

// Lives on the engine's audio thread: owns the track, the generator and the
// device, takes the window thread's commands at the start of every turn and
// feeds the device on a timer that runs only while a device (or its silent
// stand-in) is in use. Nothing here waits for the window thread.
class AudioWorker : public QObject, private SampleSource {
public:
    AudioWorker(SoundEngine &engine, const SoundEngine::Options &options)
        : m_engine(engine), m_feeder(options.clock ? *options.clock : m_steadyClock, options.openPort,
                                     DeviceFeeder::Config{msToSamples(options.playingFillMs),
                                                          qint64(options.stallMs) * 1'000'000,
                                                          qint64(options.retryMs) * 1'000'000}),
          m_keyingFill(msToSamples(options.keyingFillMs)), m_keyingTickMs(options.keyingTickMs),
          m_playingTickMs(options.playingTickMs), m_timed(options.ownThread)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(m_keyingTickMs);
        connect(&m_timer, &QTimer::timeout, this, &AudioWorker::tick);
        // Room for a long turn's mix up front: a clip or a band then mixes
        // without growing it.
        m_mix.reserve(size_t(kSampleRate));
    }

    void wake()
    {
        if (m_timed && !m_timer.isActive())
            m_timer.start();
        tick();
    }

    void close()
    {
        if (m_timed)
            m_timer.stop();
        m_feeder.stop();
        publishAudible();
    }

    void tick();

private:
    // A clip in the audio thread's hands, in stream positions: it sounds
    // from `at` to `end`, falling to rest from `fadeFrom` on.
    struct ClipSlot {
        const SampleClip *clip = nullptr;
        qint64 at = 0;
        qint64 end = 0;
        qint64 fadeFrom = std::numeric_limits<qint64>::max();
        float gain = 1.0f;
    };
    void takeClip(const SoundEngine::Command &c);
    void mixClips(qint64 from, qint64 count, float *out) const;
    void fadeClips();
    void retireClips();

    void render(qint64 count, qint16 *out) override;
    void skip(qint64 count) override
    {
        m_track.skip(count);
        m_band.skip(count);
        retireClips();
    }
    bool quiet() const override
    {
        return !m_track.busy() && !m_generator.addsNoise() && !m_band.active() && m_clipCount == 0;
    }

    void takeCommands();
    void apply(const SoundEngine::Command &c);
    void cutRun();
    void reportProblem(const QString &message);
    void publishAudible();

    SoundEngine &m_engine;
    SteadyClock m_steadyClock;
    DeviceFeeder m_feeder;
    qint64 m_keyingFill;
    int m_keyingTickMs;
    int m_playingTickMs;
    bool m_timed; // turns on a timer of its own, else when the owner says
    QTimer m_timer{this};

    ToneTrack m_track;
    ToneGenerator m_generator;
    // Moves in step with m_track: both start at 0 and every turn renders or
    // skips the same samples of both.
    BandMixer m_band;
    // A fixed ring, so that taking a clip never allocates: the window
    // thread never has more than kMaxClips in flight.
    std::array<ClipSlot, SoundEngine::kMaxClips> m_clips;
    int m_clipHead = 0;
    int m_clipCount = 0;
    quint64 m_clipsRetired = 0;
    std::vector<float> m_mix;
    quint64 m_run = 0;
    qint64 m_runStart = 0;
    qint64 m_runEnd = 0; // where a closed run's sound ends
    bool m_runActive = false;
    bool m_appendsClosed = true;
    bool m_startRequested = false;
    qint64 m_runFill = 0;
    bool m_toldThisRun = false;
    bool m_wasAudible = false;
};

void AudioWorker::takeCommands()
{
    quint64 taken = 0;
    while (const auto command = m_engine.m_commands.pop()) {
        apply(*command);
        ++taken;
    }
    if (taken == 0)
        return;
    retireClips();
    m_engine.m_soundEnd.store(m_track.soundEnd(), std::memory_order_release);
    m_engine.m_applied.fetch_add(taken, std::memory_order_release);
}

void AudioWorker::render(qint64 count, qint16 *out)
{
    if (!m_band.active() && m_clipCount == 0) {
        // No band and no recording: the sidetone alone, sample for sample
        // as it always was.
        m_track.render(m_generator, count, out);
        m_band.skip(count);
        return;
    }
    const qint64 from = m_track.cursor();
    m_mix.assign(size_t(std::max<qint64>(count, 0)), 0.0f);
    if (m_band.active())
        m_band.mix(count, m_mix.data());
    else
        m_band.skip(count);
    const std::vector<float> &sidetone = m_track.advance(count);
    m_generator.mix(sidetone.data(), count, m_generator.amplitude(), m_mix.data());
    mixClips(from, count, m_mix.data());
    mixToSamples(m_mix.data(), count, out);
    retireClips();
}

void AudioWorker::takeClip(const SoundEngine::Command &c)
{
    // A clip of a run cut since still takes a slot, so that clips are let
    // go in the order they came; it ends before it starts.
    ClipSlot slot;
    slot.clip = c.clip;
    const bool live = c.run == m_run && m_runActive && c.clip;
    slot.at = m_runStart + c.at;
    slot.end = live ? slot.at + c.clip->length() : m_track.cursor();
    slot.gain = float(std::clamp(m_generator.settings().volume, 0.0, 1.0) * 32767.0);
    // The window thread never has more than the ring holds in flight.
    Q_ASSERT(m_clipCount < int(m_clips.size()));
    m_clips[size_t((m_clipHead + m_clipCount) % int(m_clips.size()))] = slot;
    ++m_clipCount;
    if (live)
        m_track.reserveUntil(slot.end);
}

void AudioWorker::mixClips(qint64 from, qint64 count, float *out) const
{
    const qint64 to = from + count;
    for (int k = 0; k < m_clipCount; ++k) {
        const ClipSlot &s = m_clips[size_t((m_clipHead + k) % int(m_clips.size()))];
        const qint64 begin = std::max(from, s.at), end = std::min(to, s.end);
        if (begin >= end)
            continue;
        const float *samples = s.clip->data();
        const qint64 plain = std::clamp(s.fadeFrom, begin, end);
        for (qint64 i = begin; i < plain; ++i)
            out[i - from] += samples[i - s.at] * s.gain;
        for (qint64 i = plain; i < end; ++i) {
            // The same raised cosine as a keyed tone's falling edge.
            const double x = std::min(1.0, double(i - s.fadeFrom) / double(kRampSamples));
            out[i - from] += samples[i - s.at] * s.gain * float(0.5 * (1.0 + std::cos(std::numbers::pi * x)));
        }
    }
}

void AudioWorker::fadeClips()
{
    const qint64 cursor = m_track.cursor();
    for (int k = 0; k < m_clipCount; ++k) {
        ClipSlot &s = m_clips[size_t((m_clipHead + k) % int(m_clips.size()))];
        if (s.at >= cursor) {
            s.end = std::min(s.end, cursor);
            continue;
        }
        s.fadeFrom = std::min(s.fadeFrom, cursor);
        s.end = std::min(s.end, cursor + kRampSamples);
        m_track.reserveUntil(s.end);
    }
    retireClips();
}

void AudioWorker::retireClips()
{
    const qint64 cursor = m_track.cursor();
    const quint64 before = m_clipsRetired;
    while (m_clipCount > 0 && m_clips[size_t(m_clipHead)].end <= cursor) {
        m_clips[size_t(m_clipHead)].clip = nullptr;
        m_clipHead = (m_clipHead + 1) % int(m_clips.size());
        --m_clipCount;
        ++m_clipsRetired;
    }
    if (m_clipsRetired != before)
        m_engine.m_clipsRetired.store(m_clipsRetired, std::memory_order_release);
}

void AudioWorker::cutRun()
{
    m_track.fadeOut();
    m_band.fadeOut();
    fadeClips();
    m_runActive = false;
    m_appendsClosed = true;
    m_startRequested = false;
    m_runEnd = m_track.queuedEnd();
}

void AudioWorker::apply(const SoundEngine::Command &c)
{
    using Kind = SoundEngine::Command::Kind;
    if (c.kind == Kind::BeginRun) {
        if (m_runActive || m_track.busy())
            m_track.fadeOut();
        m_band.fadeOut();
        fadeClips();
        m_generator.setSettings(c.tone);
        // After the fade of what sounded, never before what has been rendered.
        m_run = c.run;
        m_runStart = m_track.queuedEnd();
        m_runEnd = m_runStart;
        m_runActive = true;
        m_appendsClosed = false;
        m_startRequested = true;
        m_runFill = c.fill;
        m_toldThisRun = false;
        m_engine.m_runStart.store(m_runStart, std::memory_order_relaxed);
        m_engine.m_startedRun.store(m_run, std::memory_order_release);
        return;
    }
    if (c.kind == Kind::Settings) {
        m_generator.setSettings(c.tone);
        return;
    }
    if (c.kind == Kind::Stop) {
        cutRun();
        return;
    }
    if (c.kind == Kind::Clip) {
        takeClip(c);
        return;
    }
    // The rest belongs to one run; what is left of a run cut since is dropped.
    if (c.run != m_run || !m_runActive)
        return;
    switch (c.kind) {
    case Kind::Tone:
        // A tone whose start has been rendered already would begin halfway
        // up its ramp, with a click: it is left out (this happens only when
        // the audio thread has been held up past every margin).
        if (m_runStart + c.span.on >= m_track.cursor())
            m_track.add(ToneSpan{m_runStart + c.span.on, m_runStart + c.span.off, c.span.ramp});
        break;
    case Kind::Reserve: m_track.reserveUntil(m_runStart + c.at); break;
    case Kind::EndRun:
        m_appendsClosed = true;
        m_runEnd = std::max(m_runStart + c.at, m_track.queuedEnd());
        break;
    case Kind::KeyDown: m_track.keyDown(); break;
    case Kind::KeyUp: m_track.keyUp(); break;
    case Kind::Band: m_band.setBand(c.band); break;
    case Kind::StationOpen: m_band.openStation(c.voice, c.station); break;
    case Kind::StationTone:
        if (m_runStart + c.span.on >= m_track.cursor())
            m_band.addTone(c.voice, ToneSpan{m_runStart + c.span.on, m_runStart + c.span.off, c.span.ramp});
        break;
    case Kind::StationClose: m_band.closeStation(c.voice); break;
    default: break;
    }
}

void AudioWorker::reportProblem(const QString &message)
{
    if (m_toldThisRun || message.isEmpty())
        return;
    m_toldThisRun = true;
    QPointer<SoundEngine> engine(&m_engine);
    const quint64 run = m_run;
    QMetaObject::invokeMethod(
        &m_engine,
        [engine, run, message] {
            if (!engine)
                return;
            if (run == engine->m_run)
                engine->m_problem = message;
            emit engine->problem(message);
        },
        Qt::QueuedConnection);
}

void AudioWorker::publishAudible()
{
    const bool audible = m_feeder.audible();
    m_engine.m_audible.store(audible, std::memory_order_release);
    if (audible == m_wasAudible)
        return;
    m_wasAudible = audible;
    QPointer<SoundEngine> engine(&m_engine);
    QMetaObject::invokeMethod(
        &m_engine,
        [engine, audible] {
            if (engine)
                emit engine->audibleChanged(audible);
        },
        Qt::QueuedConnection);
}

void AudioWorker::tick()
{
    takeCommands();
    // Between runs only a little is kept ahead, so that the next run,
    // which starts where rendering stands, starts soon.
    const qint64 fill = m_runActive ? m_runFill : m_keyingFill;
    if (std::exchange(m_startRequested, false))
        reportProblem(m_feeder.start(m_track.cursor(), fill));
    if (!m_feeder.running()) {
        if (m_timed)
            m_timer.stop();
        publishAudible();
        return;
    }
    // A run that wants sound keeps looking for a device while it has none.
    m_feeder.setWantsDevice(m_runActive);
    m_feeder.setFill(fill);
    // Turns often enough to top the device up well before it runs dry:
    // keyed sound wants its small margin refilled quickly, a playing run
    // has time to spare and is cheaper in fewer, larger turns.
    const int interval = fill > 4 * m_keyingFill ? m_playingTickMs : m_keyingTickMs;
    if (m_timed && m_timer.interval() != interval)
        m_timer.setInterval(interval);
    m_feeder.service(*this);
    reportProblem(m_feeder.takeProblem());

    const qint64 heard = m_feeder.played();
    m_engine.m_heard.store(heard, std::memory_order_release);
    m_engine.m_soundEnd.store(m_track.soundEnd(), std::memory_order_release);
    m_engine.m_underruns.store(m_feeder.underruns(), std::memory_order_release);
    publishAudible();

    if (m_runActive && m_appendsClosed && heard >= m_runEnd) {
        m_runActive = false;
        m_engine.m_finishedRun.store(m_run, std::memory_order_release);
        QPointer<SoundEngine> engine(&m_engine);
        QMetaObject::invokeMethod(
            &m_engine,
            [engine] {
                if (engine)
                    emit engine->finished();
            },
            Qt::QueuedConnection);
    }
    const bool idle = !m_runActive && !m_startRequested && !m_track.busy() && !m_band.active()
        && m_clipCount == 0 && heard >= m_track.soundEnd() + kTailSamples && m_engine.m_commands.empty();
    if (idle)
        close();
}

SoundEngine::SoundEngine(QObject *parent) : SoundEngine(Options{}, parent) {}

SoundEngine::SoundEngine(Options options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    m_worker = new AudioWorker(*this, m_options);
    if (!m_options.ownThread)
        return;
    m_worker->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("Vantrel audio"));
    m_thread.start(QThread::TimeCriticalPriority);
}

SoundEngine::~SoundEngine()
{
    shutdown();
    AudioWorker *worker = m_worker;
    if (!m_options.ownThread) {
        delete worker;
        return;
    }
    // The worker and its timer belong to the audio thread: they go there.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void SoundEngine::runAudioTurn()
{
    Q_ASSERT(!m_options.ownThread);
    m_worker->wake();
}

void SoundEngine::wake()
{
    if (!m_options.ownThread)
        return;
    AudioWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->wake(); }, Qt::QueuedConnection);
}

void SoundEngine::send(const Command &command)
{
    // A full ring means the audio thread is more than a whole ring behind
    // (a huge piece queued at once): this thread waits for it, never the
    // other way round.
    while (!m_commands.push(command)) {
        wake();
        QThread::usleep(200);
    }
    ++m_sent;
}

bool SoundEngine::runOpen() const
{
    return m_runActive && m_finishedRun.load(std::memory_order_acquire) != m_run;
}

void SoundEngine::releaseClips() const
{
    const quint64 retired = m_clipsRetired.load(std::memory_order_acquire);
    while (!m_heldClips.empty() && m_clipsSent - m_heldClips.size() < retired)
        m_heldClips.pop_front();
}

qint64 SoundEngine::appendClip(std::shared_ptr<const SampleClip> clip)
{
    releaseClips();
    if (!runOpen() || m_clipsSent - m_clipsRetired.load(std::memory_order_acquire) >= kMaxClips)
        return -1;
    const qint64 start = std::max(m_queuedEnd, earliestStart());
    if (!clip || clip->length() == 0)
        return start;
    Command c;
    c.kind = Command::Kind::Clip;
    c.run = m_run;
    c.at = start;
    c.clip = clip.get();
    m_heldClips.push_back(std::move(clip));
    ++m_clipsSent;
    send(c);
    m_queuedEnd = start + c.clip->length();
    wake();
    return start;
}

void SoundEngine::playClip(std::shared_ptr<const SampleClip> clip, double volume)
{
    ToneSettings tone;
    tone.volume = volume;
    startRun(tone, false);
    appendClip(std::move(clip));
    endRun();
}

int SoundEngine::clipsHeld() const
{
    releaseClips();
    return int(m_heldClips.size());
}

void SoundEngine::startRun(const ToneSettings &tone, bool keying)
{
    releaseClips();
    ++m_run;
    m_runActive = true;
    m_runFill = msToSamples(keying ? m_options.keyingFillMs : m_options.playingFillMs);
    m_queuedEnd = 0;
    m_tone = tone;
    m_problem.clear();
    m_voiceTaken.fill(false);
    Command c;
    c.kind = Command::Kind::BeginRun;
    c.run = m_run;
    c.fill = m_runFill;
    c.tone = tone;
    send(c);
}

qint64 SoundEngine::earliestStart() const
{
    // A run the audio thread has not begun yet starts where its rendering
    // will stand then: its position 0 is still ahead.
    if (m_startedRun.load(std::memory_order_acquire) != m_run)
        return 0;
    // The audio thread renders at most `fill` past what has been heard, and
    // may render one more turn (or two, the heard position being a turn
    // old) before it takes the piece.
    const int tickMs = m_runFill > 4 * msToSamples(m_options.keyingFillMs) ? m_options.playingTickMs
                                                                           : m_options.keyingTickMs;
    const qint64 heard = m_heard.load(std::memory_order_acquire) - m_runStart.load(std::memory_order_relaxed);
    return std::max<qint64>(0, heard + m_runFill + msToSamples(2 * tickMs + 10));
}

void SoundEngine::queuePiece(const TonePiece &piece, qint64 at)
{
    Command c;
    c.run = m_run;
    c.kind = Command::Kind::Tone;
    for (const ToneSpan &s : piece.tones) {
        c.span = ToneSpan{at + s.on, at + s.off, s.ramp};
        send(c);
    }
    m_queuedEnd = std::max(m_queuedEnd, at + piece.end());
    c.kind = Command::Kind::Reserve;
    c.at = m_queuedEnd;
    send(c);
}

void SoundEngine::play(const TonePiece &piece, const ToneSettings &tone, qint64 startDelay)
{
    startRun(tone, false);
    queuePiece(piece, std::max<qint64>(startDelay, 0));
    endRun();
}

void SoundEngine::stop()
{
    m_runActive = false;
    send(Command{});
    wake();
}

bool SoundEngine::isPlaying() const
{
    return runOpen();
}

qint64 SoundEngine::playedSamples() const
{
    if (m_startedRun.load(std::memory_order_acquire) != m_run)
        return 0;
    return std::max<qint64>(
        0, m_heard.load(std::memory_order_acquire) - m_runStart.load(std::memory_order_relaxed));
}

void SoundEngine::keyDown()
{
    if (!runOpen())
        startRun(m_tone, true);
    Command c;
    c.kind = Command::Kind::KeyDown;
    c.run = m_run;
    send(c);
    wake();
}

void SoundEngine::keyUp()
{
    Command c;
    c.kind = Command::Kind::KeyUp;
    c.run = m_run;
    send(c);
    wake();
}

void SoundEngine::setToneSettings(const ToneSettings &tone)
{
    m_tone = tone;
    Command c;
    c.kind = Command::Kind::Settings;
    c.tone = tone;
    send(c);
}

void SoundEngine::beginRun(const ToneSettings &tone, RunKind kind)
{
    startRun(tone, kind == RunKind::Keying);
    wake();
}

qint64 SoundEngine::append(const TonePiece &piece)
{
    const qint64 start = std::max(m_queuedEnd, earliestStart());
    queuePiece(piece, start);
    wake();
    return start;
}

qint64 SoundEngine::lead() const
{
    return msToSamples(m_options.playingFillMs) + kLeadMarginSamples;
}

void SoundEngine::endRun()
{
    Command c;
    c.kind = Command::Kind::EndRun;
    c.run = m_run;
    c.at = m_queuedEnd;
    send(c);
    wake();
}

void SoundEngine::setBand(const BandSettings &band)
{
    Command c;
    c.kind = Command::Kind::Band;
    c.run = m_run;
    c.band = band;
    send(c);
    wake();
}

int SoundEngine::addStation(const StationSettings &station)
{
    const auto free = std::find(m_voiceTaken.begin(), m_voiceTaken.end(), false);
    if (free == m_voiceTaken.end())
        return -1;
    *free = true;
    Command c;
    c.kind = Command::Kind::StationOpen;
    c.run = m_run;
    c.voice = int(free - m_voiceTaken.begin());
    c.station = station;
    send(c);
    return c.voice;
}

qint64 SoundEngine::keyStation(int voice, const TonePiece &piece, qint64 at)
{
    const qint64 start = std::max(at, earliestStart());
    if (voice < 0 || voice >= BandMixer::kMaxStations || !m_voiceTaken[size_t(voice)])
        return start;
    Command c;
    c.kind = Command::Kind::StationTone;
    c.run = m_run;
    c.voice = voice;
    for (const ToneSpan &s : piece.tones) {
        c.span = ToneSpan{start + s.on, start + s.off, s.ramp};
        send(c);
    }
    wake();
    return start;
}

void SoundEngine::removeStation(int voice)
{
    if (voice < 0 || voice >= BandMixer::kMaxStations || !m_voiceTaken[size_t(voice)])
        return;
    m_voiceTaken[size_t(voice)] = false;
    Command c;
    c.kind = Command::Kind::StationClose;
    c.run = m_run;
    c.voice = voice;
    send(c);
    wake();
}

QString SoundEngine::takeProblem()
{
    return std::exchange(m_problem, QString());
}

int SoundEngine::underruns() const
{
    return m_underruns.load(std::memory_order_acquire);
}

bool SoundEngine::audible() const
{
    return m_audible.load(std::memory_order_acquire);
}

void SoundEngine::shutdown()
{
    if (m_options.ownThread && !m_thread.isRunning())
        return;
    m_runActive = false;
    send(Command{});
    const quint64 sent = m_sent;
    wake();
    if (m_options.ownThread) {
        // The fade must reach the listener before the stream goes: a stream
        // closed with a tone in it ends in a click.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kExitWaitMs
               && (m_applied.load(std::memory_order_acquire) < sent
                   || (m_audible.load(std::memory_order_acquire)
                       && m_heard.load(std::memory_order_acquire)
                           < m_soundEnd.load(std::memory_order_acquire) + msToSamples(10))))
            QThread::msleep(2);
        AudioWorker *worker = m_worker;
        QMetaObject::invokeMethod(
            worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
    } else {
        m_worker->close();
    }
}

} // namespace vantrel::sound
