// SPDX-License-Identifier: GPL-3.0-or-later
#include "capturesource.h"
#include "pulseclose.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <deque>
#include <functional>

namespace vantrel::sound {

namespace {

// The server hands over what it has recorded this often: short, because a
// listener waits for every character.
constexpr int kFragmentMs = 10;
// What is kept for a reader that has stopped reading; older sound is
// dropped, so memory stays bounded whatever the reader does.
constexpr int kKeptSeconds = 10;
// Each wait on the server has this limit of its own. A start() that must connect first waits
// twice, so it can block its caller for about 4 seconds.
constexpr int kAnswerTimeoutMs = 2000;

// A recording stream on a connection of its own, for the same reason as the
// playback port: a server that has restarted is found again by the next
// start().
class PulseCapture : public CaptureSource {
public:
    // Detaches the read callback and ends the loop's thread before the members go, since onRead()
    // writes to m_samples through a raw pointer to this object.
    ~PulseCapture() override { disconnect(); }

    Result<QList<CaptureDevice>> devices() override;
    Status start(const QString &deviceId, int sampleRate) override;
    void stop() override;
    qsizetype read(float *out, qsizetype max) override;
    bool failed() override;
    // Takes effect at the next start(), which turns it into the stream's fragment size; a running
    // stream keeps the one it was opened with.
    void setFragmentMs(int ms) override { m_fragmentMs = std::clamp(ms, 1, 100); }
    double latencyMs() override;

private:
    Status connect();
    void disconnect();
    bool waitUntil(const std::function<bool()> &ready);
    // Needs a context, and is called with the loop locked, before another call can change the
    // context's error.
    QString lastError() const { return QString::fromUtf8(pa_strerror(pa_context_errno(m_context))); }
    static void onRead(pa_stream *stream, size_t bytes, void *self);

    // All three are null before connect() and after disconnect(). stop() ends the stream alone, so
    // the loop and the context serve the next start().
    pa_threaded_mainloop *m_loop = nullptr;
    pa_context *m_context = nullptr;
    pa_stream *m_stream = nullptr;

    QMutex m_lock; // the samples, filled on the client loop's thread
    std::deque<float> m_samples;
    // Upper limit for m_samples, counted in samples and set by start() from the sample rate.
    std::size_t m_keep = 0;
    int m_fragmentMs = kFragmentMs;
};

// Holds the loop's lock for a scope, so that every early return releases it. disconnect() must not
// run inside such a scope: it frees the loop that the destructor here still has to unlock.
struct Locker {
    explicit Locker(pa_threaded_mainloop *l) : loop(l) { pa_threaded_mainloop_lock(loop); }
    ~Locker() { pa_threaded_mainloop_unlock(loop); }
    pa_threaded_mainloop *loop;
};

// The lock is held on return whether the result is true or false, so callers can go on using the
// context or the stream. `ready` also runs under the lock and may read what the callbacks write.
bool PulseCapture::waitUntil(const std::function<bool()> &ready)
{
    // Called with the loop locked; polled, so that a server that never
    // answers is given up on.
    QElapsedTimer timer;
    timer.start();
    while (!ready()) {
        if (timer.elapsed() > kAnswerTimeoutMs)
            return false;
        // The loop's thread needs this lock to handle the server's answers; without letting go of
        // it here, the awaited state would never change.
        pa_threaded_mainloop_unlock(m_loop);
        QThread::msleep(1);
        pa_threaded_mainloop_lock(m_loop);
    }
    return true;
}

// Reuses a connection that is ready, so listing devices leaves a running recording alone.
// Otherwise everything is torn down, an old stream included, since a stream cannot outlive its
// context.
Status PulseCapture::connect()
{
    if (m_context && pa_context_get_state(m_context) == PA_CONTEXT_READY)
        return {};
    disconnect();
    m_loop = pa_threaded_mainloop_new();
    if (!m_loop || pa_threaded_mainloop_start(m_loop) < 0) {
        disconnect();
        return Failure{QStringLiteral("cannot start the PulseAudio client loop")};
    }
    Locker lock(m_loop);
    const QByteArray name = QCoreApplication::applicationName().toUtf8();
    m_context =
        pa_context_new(pa_threaded_mainloop_get_api(m_loop), name.isEmpty() ? "Vantrel" : name.constData());
    if (!m_context) {
        // From here on a failure returns with the lock held and leaves the half-made connection in
        // place; devices() and start() call disconnect() once the lock is released.
        return Failure{QStringLiteral("cannot create a PulseAudio context")};
    }
    // With NOAUTOSPAWN a missing server is reported as a failure instead of being launched by the
    // client library.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return Failure{lastError()};
    }
    const bool answered = waitUntil([this] {
        const pa_context_state_t s = pa_context_get_state(m_context);
        // A context that has failed or ended also finishes the wait, so a refused connection is
        // reported at once and not after the full timeout.
        return s == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(s);
    });
    if (!answered || pa_context_get_state(m_context) != PA_CONTEXT_READY) {
        // After a timeout the context may still be connecting and have no error to show, hence the
        // message of its own.
        return Failure{answered ? lastError() : QStringLiteral("the PulseAudio server does not answer")};
    }
    return {};
}

void PulseCapture::disconnect()
{
    closePulseConnection(m_loop, m_context, m_stream);
}

Result<QList<CaptureDevice>> PulseCapture::devices()
{
    if (Status connected = connect(); !connected) {
        disconnect();
        return Failure{connected.message()};
    }
    // Lives on this stack frame while the loop's thread fills it, so the request must be finished
    // or cancelled before the function returns.
    struct Listing {
        QList<CaptureDevice> found;
        bool done = false;
    } listing;
    Locker lock(m_loop);
    pa_operation *asked = pa_context_get_source_info_list(
        m_context,
        [](pa_context *, const pa_source_info *info, int eol, void *data) {
            auto *l = static_cast<Listing *>(data);
            // Sources arrive one per call with eol at 0; a non-zero eol ends the list and comes
            // without a source to read.
            if (eol != 0 || !info) {
                l->done = true;
                return;
            }
            l->found.append(CaptureDevice{QString::fromUtf8(info->name), QString::fromUtf8(info->description),
                                          info->monitor_of_sink != PA_INVALID_INDEX});
        },
        &listing);
    if (!asked)
        return Failure{lastError()};
    // Cancelling after a timeout keeps a late answer from writing into `listing` once it is gone.
    const bool answered = waitUntil([&listing] { return listing.done; });
    if (!answered)
        pa_operation_cancel(asked);
    pa_operation_unref(asked);
    if (!answered)
        return Failure{QStringLiteral("the PulseAudio server does not answer")};
    return listing.found;
}

// Runs on the loop's thread with the loop locked and takes m_lock second. Code holding m_lock must
// therefore not wait for the loop's lock, or the two threads could block each other.
void PulseCapture::onRead(pa_stream *stream, size_t, void *self)
{
    auto *capture = static_cast<PulseCapture *>(self);
    const void *data = nullptr;
    size_t bytes = 0;
    // One call may find several fragments waiting. On an error the size is size_t(-1), which
    // passes this test too; the peek then fails and ends the loop.
    while (pa_stream_readable_size(stream) > 0) {
        if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
            return;
        QMutexLocker locked(&capture->m_lock);
        const std::size_t count = bytes / sizeof(float);
        if (data) {
            const auto *samples = static_cast<const float *>(data);
            capture->m_samples.insert(capture->m_samples.end(), samples, samples + count);
        } else {
            // A hole in the recording: silence of its length.
            capture->m_samples.insert(capture->m_samples.end(), count, 0.0f);
        }
        // Drops the oldest samples first. At 48000 Hz m_keep is 480000, so with 480000 held and
        // 480 arriving, the first 480 go.
        if (capture->m_samples.size() > capture->m_keep)
            capture->m_samples.erase(capture->m_samples.begin(),
                                     capture->m_samples.begin()
                                         + qsizetype(capture->m_samples.size() - capture->m_keep));
        // Releases the fragment that peek returned. It has to follow the copy, because `data`
        // points into the stream's own buffer, and without it the next peek would return the same
        // fragment again.
        pa_stream_drop(stream);
    }
}

Status PulseCapture::start(const QString &deviceId, int sampleRate)
{
    stop();
    if (Status connected = connect(); !connected) {
        disconnect();
        return connected;
    }
    {
        // stop() has already detached the callback, so nothing from the previous recording can
        // slip in after the clear. The block ends before the loop is locked, which keeps the two
        // locks from being nested in the wrong order.
        QMutexLocker locked(&m_lock);
        m_samples.clear();
        m_keep = std::size_t(sampleRate) * kKeptSeconds;
    }
    Locker lock(m_loop);
    pa_sample_spec format{PA_SAMPLE_FLOAT32NE, uint32_t(sampleRate), 1};
    m_stream = pa_stream_new(m_context, "Morse input", &format, nullptr);
    if (!m_stream)
        return Failure{lastError()};
    pa_stream_set_read_callback(m_stream, &PulseCapture::onRead, this);
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(-1);
    attr.prebuf = uint32_t(-1);
    attr.minreq = uint32_t(-1);
    // Fragment length in bytes: 10 ms at 48000 Hz is 480 floats, or 1920 bytes. The fields set to
    // uint32_t(-1) are left to the server.
    attr.fragsize = uint32_t(pa_usec_to_bytes(pa_usec_t(m_fragmentMs) * 1000, &format));
    const QByteArray device = deviceId.toUtf8();
    // An empty device id becomes null, which selects the server's default source. ADJUST_LATENCY
    // lets the server tune the source itself to the fragment size, and the timing flags supply
    // what latencyMs() reads.
    if (pa_stream_connect_record(m_stream, device.isEmpty() ? nullptr : device.constData(), &attr,
                                 pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE
                                                   | PA_STREAM_INTERPOLATE_TIMING))
        < 0) {
        return Failure{lastError()};
    }
    const bool answered = waitUntil([this] {
        const pa_stream_state_t s = pa_stream_get_state(m_stream);
        return s == PA_STREAM_READY || !PA_STREAM_IS_GOOD(s);
    });
    if (!answered || pa_stream_get_state(m_stream) != PA_STREAM_READY) {
        return Failure{answered ? lastError() : QStringLiteral("the PulseAudio server does not answer")};
    }
    return {};
}

// Leaves the samples already received in place: read() can still fetch them until the next start()
// clears them.
void PulseCapture::stop()
{
    if (!m_loop || !m_stream)
        return;
    Locker lock(m_loop);
    // Under the lock no callback is in progress, and once it is cleared none can begin, so
    // onRead() is finished with this object when stop() returns.
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

// Hands out the oldest samples first and does not wait for more: with 300 held and 480 asked for
// it returns 300, and with none held, 0.
qsizetype PulseCapture::read(float *out, qsizetype max)
{
    QMutexLocker locked(&m_lock);
    const qsizetype count = std::min<qsizetype>(max, qsizetype(m_samples.size()));
    std::copy_n(m_samples.begin(), count, out);
    m_samples.erase(m_samples.begin(), m_samples.begin() + count);
    return count;
}

double PulseCapture::latencyMs()
{
    if (!m_loop || !m_stream)
        return 0;
    Locker lock(m_loop);
    pa_usec_t usec = 0;
    int negative = 0;
    // Before the first timing update the server has not said yet.
    if (pa_stream_get_latency(m_stream, &usec, &negative) < 0)
        return 0;
    // PulseAudio gives the size and the sign separately. A negative latency counts as none; 12500
    // microseconds become 12.5 ms.
    return negative ? 0 : double(usec) / 1000.0;
}

// Having no stream counts as failed, so this is true before the first start() and after stop() as
// well.
bool PulseCapture::failed()
{
    if (!m_loop || !m_stream)
        return true;
    Locker lock(m_loop);
    return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context))
        || !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream));
}

} // namespace

std::unique_ptr<CaptureSource> systemCaptureSource()
{
    return std::make_unique<PulseCapture>();
}

} // namespace vantrel::sound
