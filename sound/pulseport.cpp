// SPDX-License-Identifier: GPL-3.0-or-later
#include "deviceport.h"
#include "pulseclose.h"
#include "tonegenerator.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace vantrel::sound {

namespace {

// How much sound the server may hold queued for the stream, beyond its own
// short latency.
constexpr qint64 kQueueMs = 500;

// A PulseAudio stream of our own, on a connection of our own. Qt Multimedia
// keeps one connection for the whole process and does not come back when
// the server restarts; a connection per stream does, and lets us ask for the
// short buffer that a sidetone needs.
class PulsePort : public DevicePort {
public:
    explicit PulsePort(int latencyMs) : m_latencyMs(latencyMs) {}
    ~PulsePort() override { close(); }

    Status open() override;
    void close() override;
    qint64 samplesFree() override;
    qint64 write(const qint16 *samples, qint64 count) override;
    qint64 played() override;
    bool failed() override;

private:
    bool waitUntil(const std::function<bool()> &ready, int timeoutMs);

    int m_latencyMs;
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;
    qint64 m_played = 0;
    bool m_timingAsked = false; // under the loop's lock
};

struct Locker {
    explicit Locker(pa_threaded_mainloop *l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~Locker() { pa_threaded_mainloop_unlock(loop); }
    pa_threaded_mainloop *loop;
};

bool PulsePort::waitUntil(const std::function<bool()> &ready, int timeoutMs)
{
    // Called with the loop locked. Polled rather than waited on, so that a
    // server that never answers is given up on after the timeout.
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        pa_threaded_mainloop_unlock(m_loop);
        QThread::msleep(1);
        pa_threaded_mainloop_lock(m_loop);
    }
    return true;
}

Status PulsePort::open()
{
    close();
    m_played = 0;
    m_timingAsked = false;
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        close();
        return Failure{QStringLiteral("cannot start the PulseAudio client loop")};
    }
    Locker lock(m_loop);
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    m_context =
        pa_context_new(pa_threaded_mainloop_get_api(m_loop), name.isEmpty() ? "Vantrel" : name.constData());
    if (!m_context) {
        return Failure{QStringLiteral("cannot create a PulseAudio context")};
    }
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return Failure{QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))};
    }
    const bool connected = waitUntil(
        [this] {
            const pa_context_state_t s = pa_context_get_state(m_context);
            return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
        },
        2000);
    if (!connected || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        return Failure{QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))};
    }

    pa_sample_spec format{PA_SAMPLE_S16LE, uint32_t(kSampleRate), 1};
    m_stream = pa_stream_new(m_context, "Morse", &format, nullptr);
    if (!m_stream) {
        return Failure{QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))};
    }
    // Playback starts as soon as there is anything to play and resumes at
    // once after a gap: the engine keeps the stream fed itself, and a
    // pre-buffer would only add latency and stall a stream that once ran dry.
    const uint32_t latency = uint32_t(pa_usec_to_bytes(pa_usec_t(m_latencyMs) * 1000, &format));
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = latency;
    attr.prebuf = uint32_t(pa_usec_to_bytes(2000, &format));
    attr.minreq = uint32_t(-1);
    attr.fragsize = uint32_t(-1);
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
                                         | PA_STREAM_AUTO_TIMING_UPDATE);
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, flags, nullptr, nullptr) < 0) {
        return Failure{QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))};
    }
    const bool ready = waitUntil(
        [this] {
            const pa_stream_state_t s = pa_stream_get_state(m_stream);
            return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
        },
        2000);
    if (!ready || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        return Failure{QString::fromUtf8(pa_strerror(pa_context_errno(m_context)))};
    }
    return {};
}

void PulsePort::close()
{
    closePulseConnection(m_loop, m_context, m_stream);
}

bool PulsePort::failed()
{
    if (!m_loop || !m_stream)
        return true;
    Locker lock(m_loop);
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))
        || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
}

qint64 PulsePort::samplesFree()
{
    if (failed())
        return 0;
    Locker lock(m_loop);
    // The server asks for its target length only, but queues whatever it is
    // given: the engine decides how much to keep ahead, and sound queued in
    // the server keeps playing when this process gets no processor time.
    const size_t bytes = pa_stream_writable_size(m_stream);
    if (bytes == size_t(-1))
        return 0;
    return std::max<qint64>(qint64(bytes / 2), msToSamples(kQueueMs));
}

qint64 PulsePort::write(const qint16 *samples, qint64 count)
{
    if (count <= 0 || failed())
        return 0;
    Locker lock(m_loop);
    if (pa_stream_write(m_stream, samples, size_t(count) * 2, nullptr, 0, PA_SEEK_RELATIVE) < 0)
        return 0;
    return count;
}

qint64 PulsePort::played()
{
    if (failed())
        return 0;
    Locker lock(m_loop);
    // The automatic timing updates come further and further apart (up to
    // seconds), and a stream that ran dry is not interpolated past that: a
    // fresh update each turn keeps the heard position, and so the fill,
    // true to a few milliseconds.
    if (!m_timingAsked) {
        m_timingAsked = true;
        pa_operation *asked = pa_stream_update_timing_info(
            m_stream,
            [](pa_stream *, int, void *port) { static_cast<PulsePort *>(port)->m_timingAsked = false; },
            this);
        if (asked)
            pa_operation_unref(asked);
        else
            m_timingAsked = false;
    }
    pa_usec_t usec = 0;
    // No timing yet (or for a moment): what was last known.
    if (pa_stream_get_time(m_stream, &usec) == 0)
        m_played = std::max(m_played, qint64(usec) * kSampleRate / 1'000'000);
    return m_played;
}

} // namespace

std::unique_ptr<DevicePort> systemDevicePort(int latencyMs)
{
    return std::make_unique<PulsePort>(latencyMs);
}

} // namespace vantrel::sound
