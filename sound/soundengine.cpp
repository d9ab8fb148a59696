// SPDX-License-Identifier: GPL-3.0-or-later
#include "soundengine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>
#include <QPointer>
#include <QTimer>

namespace vantrel::sound {

namespace {

// Silence heard after the last sound before the device is closed, so that a
// closing stream never swallows the end of a ramp.
constexpr qint64 TailSamples = msToSamples(100);
// A streaming caller decides the next piece this long before the device
// would need it: room for the window thread's own event-loop ticks.
constexpr qint64 LeadMarginSamples = msToSamples(150);
// The longest the program's exit waits for its fade to be heard.
constexpr int ExitWaitMs = 300;

} // namespace

// Renders from the engine's track under its lock; the lock is held only for
// the few hundred samples of one turn.
class SoundEngine::TrackSource : public SampleSource {
public:
    explicit TrackSource(SoundEngine &engine) : m_engine(engine) {}
    void render(qint64 count, qint16 *out) override
    {
        QMutexLocker lock(&m_engine.m_mutex);
        m_engine.m_track.render(m_engine.m_generator, count, out);
    }
    void skip(qint64 count) override
    {
        QMutexLocker lock(&m_engine.m_mutex);
        m_engine.m_track.skip(count);
    }

private:
    SoundEngine &m_engine;
};

// Lives on the engine's audio thread: owns the device and feeds it on a
// timer that runs only while a device (or its silent stand-in) is in use.
class AudioWorker : public QObject {
public:
    AudioWorker(SoundEngine &engine, const SoundEngine::Options &options)
        : m_engine(engine), m_source(engine),
          m_feeder(
              options.clock ? *options.clock : m_steadyClock, options.openPort,
              DeviceFeeder::Config{msToSamples(options.playingFillMs), qint64(options.stallMs) * 1'000'000}),
          m_keyingFill(msToSamples(options.keyingFillMs)), m_keyingTickMs(options.keyingTickMs),
          m_playingTickMs(options.playingTickMs)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(m_keyingTickMs);
        connect(&m_timer, &QTimer::timeout, this, &AudioWorker::tick);
    }

    void wake()
    {
        if (!m_timer.isActive())
            m_timer.start();
        tick();
    }

    void close()
    {
        m_timer.stop();
        m_feeder.stop();
        m_engine.m_audible = false;
    }

    void tick();

private:
    SoundEngine &m_engine;
    SteadyClock m_steadyClock;
    SoundEngine::TrackSource m_source;
    DeviceFeeder m_feeder;
    qint64 m_keyingFill;
    int m_keyingTickMs;
    int m_playingTickMs;
    QTimer m_timer{this};
};

void AudioWorker::tick()
{
    bool start = false;
    qint64 cursor = 0;
    qint64 fill = 0;
    {
        QMutexLocker lock(&m_engine.m_mutex);
        start = std::exchange(m_engine.m_startRequested, false);
        cursor = m_engine.m_track.cursor();
        // Between runs only a little is kept ahead, so that the next run,
        // which starts where rendering stands, starts soon.
        fill = m_engine.m_runActive ? m_engine.m_runFill : m_keyingFill;
    }
    // Opening may take a while (a server that does not answer); the window
    // thread can go on queueing meanwhile, since the lock is not held.
    if (start) {
        const QString message = m_feeder.start(cursor, fill);
        if (!message.isEmpty())
            m_engine.reportProblem(message);
    }
    if (!m_feeder.running()) {
        m_timer.stop();
        return;
    }
    m_feeder.setFill(fill);
    // Turns often enough to top the device up well before it runs dry:
    // keyed sound wants its small margin refilled quickly, a playing run
    // has time to spare and is cheaper in fewer, larger turns.
    const int interval = fill > 4 * m_keyingFill ? m_playingTickMs : m_keyingTickMs;
    if (m_timer.interval() != interval)
        m_timer.setInterval(interval);
    m_feeder.service(m_source);
    const QString lost = m_feeder.takeProblem();
    if (!lost.isEmpty())
        m_engine.reportProblem(lost);

    const qint64 heard = m_feeder.played();
    m_engine.m_heard = heard;
    m_engine.m_underruns = m_feeder.underruns();
    m_engine.m_audible = m_feeder.audible();

    bool finished = false;
    bool idle = false;
    {
        QMutexLocker lock(&m_engine.m_mutex);
        if (m_engine.m_runActive && m_engine.m_appendsClosed && heard >= m_engine.m_runEnd) {
            m_engine.m_runActive = false;
            finished = true;
        }
        idle = !m_engine.m_runActive && !m_engine.m_startRequested && !m_engine.m_track.busy()
            && heard >= m_engine.m_track.soundEnd() + TailSamples;
    }
    if (finished) {
        QPointer<SoundEngine> engine(&m_engine);
        QMetaObject::invokeMethod(
            &m_engine,
            [engine] {
                if (engine)
                    emit engine->finished();
            },
            Qt::QueuedConnection);
    }
    if (idle)
        close();
}

SoundEngine::SoundEngine(QObject *parent) : SoundEngine(Options{}, parent) {}

SoundEngine::SoundEngine(Options options, QObject *parent) : QObject(parent), m_options(std::move(options))
{
    m_worker = new AudioWorker(*this, m_options);
    m_worker->moveToThread(&m_thread);
    m_thread.setObjectName(QStringLiteral("Vantrel audio"));
    m_thread.start(QThread::TimeCriticalPriority);
}

SoundEngine::~SoundEngine()
{
    shutdown();
    // The worker and its timer belong to the audio thread: they go there.
    AudioWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void SoundEngine::wake()
{
    AudioWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->wake(); }, Qt::QueuedConnection);
}

void SoundEngine::reportProblem(const QString &message)
{
    {
        QMutexLocker lock(&m_mutex);
        if (m_toldThisRun)
            return;
        m_toldThisRun = true;
        m_problem = message;
    }
    QPointer<SoundEngine> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, message] {
            if (self)
                emit self->problem(message);
        },
        Qt::QueuedConnection);
}

// Called with m_mutex held.
void SoundEngine::startRun(const ToneSettings &tone, bool streaming, bool keying)
{
    if (m_runActive || m_track.busy())
        m_track.fadeOut();
    m_generator.setSettings(tone);
    // After the fade of what sounded, never before what has been rendered.
    m_runStart = m_track.queuedEnd();
    m_runEnd = m_runStart;
    m_runActive = true;
    m_appendsClosed = !streaming;
    m_startRequested = true;
    m_runFill = msToSamples(keying ? m_options.keyingFillMs : m_options.playingFillMs);
    m_toldThisRun = false;
    m_problem.clear();
}

// Called with m_mutex held.
void SoundEngine::cutRun()
{
    m_track.fadeOut();
    m_runActive = false;
    m_appendsClosed = true;
    m_startRequested = false;
    m_runEnd = m_track.queuedEnd();
}

void SoundEngine::play(const TonePiece &piece, const ToneSettings &tone, qint64 startDelay)
{
    {
        QMutexLocker lock(&m_mutex);
        startRun(tone, false, false);
        const qint64 offset = m_runStart + std::max<qint64>(startDelay, 0);
        m_track.add(piece, offset);
        m_runEnd = offset + piece.end();
    }
    wake();
}

void SoundEngine::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        cutRun();
    }
    wake();
}

bool SoundEngine::isPlaying() const
{
    QMutexLocker lock(&m_mutex);
    return m_runActive;
}

qint64 SoundEngine::playedSamples() const
{
    QMutexLocker lock(&m_mutex);
    return std::max<qint64>(0, m_heard - m_runStart);
}

void SoundEngine::keyDown()
{
    {
        QMutexLocker lock(&m_mutex);
        if (!m_runActive)
            startRun(m_generator.settings(), true, true);
        m_track.keyDown();
    }
    wake();
}

void SoundEngine::keyUp()
{
    {
        QMutexLocker lock(&m_mutex);
        m_track.keyUp();
    }
    wake();
}

void SoundEngine::setToneSettings(const ToneSettings &tone)
{
    QMutexLocker lock(&m_mutex);
    m_generator.setSettings(tone);
}

void SoundEngine::beginRun(const ToneSettings &tone, RunKind kind)
{
    {
        QMutexLocker lock(&m_mutex);
        startRun(tone, true, kind == RunKind::Keying);
    }
    wake();
}

qint64 SoundEngine::append(const TonePiece &piece)
{
    qint64 start = 0;
    {
        QMutexLocker lock(&m_mutex);
        start = m_track.queuedEnd();
        m_track.add(piece, start);
        start -= m_runStart;
    }
    wake();
    return start;
}

qint64 SoundEngine::lead() const
{
    return msToSamples(m_options.playingFillMs) + LeadMarginSamples;
}

void SoundEngine::endRun()
{
    {
        QMutexLocker lock(&m_mutex);
        m_appendsClosed = true;
        m_runEnd = m_track.queuedEnd();
    }
    wake();
}

QString SoundEngine::takeProblem()
{
    QMutexLocker lock(&m_mutex);
    return std::exchange(m_problem, QString());
}

int SoundEngine::underruns() const
{
    return m_underruns;
}

bool SoundEngine::audible() const
{
    return m_audible;
}

void SoundEngine::shutdown()
{
    if (!m_thread.isRunning())
        return;
    qint64 fadeEnd = 0;
    {
        QMutexLocker lock(&m_mutex);
        cutRun();
        fadeEnd = m_runEnd;
    }
    wake();
    // The fade must reach the listener before the stream goes: a stream
    // closed with a tone in it ends in a click.
    QElapsedTimer waited;
    waited.start();
    while (m_audible && m_heard < fadeEnd + msToSamples(10) && waited.elapsed() < ExitWaitMs)
        QThread::msleep(2);
    AudioWorker *worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->close(); }, Qt::BlockingQueuedConnection);
}

} // namespace vantrel::sound
