// SPDX-License-Identifier: GPL-3.0-or-later
#include "soundkeysource.h"

#include "audiodecoder.h"
#include "capturesource.h"

#include <algorithm>

namespace vantrel::keys {

namespace {

// Sound is asked for in fragments this long and looked at this often: a
// mark's ends are placed by the sound's own sample count, so the looks only
// set how soon a mark shows, not how long it is.
constexpr int kFragmentMs = 5;
constexpr int kLookMs = 5;
constexpr std::size_t kReadBlock = 4096;

} // namespace

SoundKeySource::SoundKeySource(std::unique_ptr<sound::CaptureSource> capture, const QString &device,
                               double pitchHz, QObject *parent)
    : KeySource(parent), m_capture(std::move(capture)), m_device(device), m_pitchHz(std::max(pitchHz, 0.0)),
      m_buffer(kReadBlock)
{
    m_look.setTimerType(Qt::PreciseTimer);
    m_look.setInterval(kLookMs);
    connect(&m_look, &QTimer::timeout, this, &SoundKeySource::readSound);
}

SoundKeySource::~SoundKeySource()
{
    stop();
}

Status SoundKeySource::start()
{
    stop();
    m_capture->setFragmentMs(kFragmentMs);
    if (const Status started = m_capture->start(m_device, kSampleRate); !started)
        return Failure{tr("打不开声音输入：%1").arg(started.message())};
    m_decoder = std::make_unique<listening::AudioDecoder>(kSampleRate, m_pitchHz);
    // Only the marks are wanted: the text would grow for as long as the
    // page is open.
    m_decoder->setKeepsText(false);
    m_decoder->setMarkListener([this](const sending::Mark &mark) {
        emit keyed(KeyContact::Straight, true, readerTimeOfStream(mark.downMs));
        emit keyed(KeyContact::Straight, false, readerTimeOfStream(mark.upMs));
    });
    m_samplesRead = 0;
    m_haveStart = false;
    m_look.start();
    return {};
}

void SoundKeySource::stop()
{
    m_look.stop();
    if (m_decoder) {
        m_decoder.reset();
        m_capture->stop();
    }
}

double SoundKeySource::settledUntil() const
{
    if (!m_decoder || !m_haveStart)
        return -1e300;
    return readerTimeOfStream(m_decoder->settledMs());
}

void SoundKeySource::readSound()
{
    if (!m_decoder)
        return;
    if (m_capture->failed()) {
        stop();
        emit lost(tr("声音输入断了"));
        return;
    }
    // Everything there is first, so that the start of the stream is placed
    // by the newest sample, however much had piled up since the last look.
    qsizetype count = 0;
    for (;;) {
        if (m_buffer.size() - std::size_t(count) < kReadBlock)
            m_buffer.resize(m_buffer.size() + kReadBlock);
        const qsizetype got = m_capture->read(m_buffer.data() + count, qsizetype(m_buffer.size()) - count);
        if (got <= 0)
            break;
        count += got;
    }
    if (count == 0)
        return;
    m_samplesRead += count;
    // The newest sample was heard the input's latency ago at the latest;
    // the earliest start any look gives is the truest.
    const double start = now() - m_capture->latencyMs() - 1000.0 * double(m_samplesRead) / kSampleRate;
    if (!m_haveStart || start < m_streamStart) {
        m_streamStart = start;
        m_haveStart = true;
    }
    m_decoder->feed(m_buffer.data(), count);
    m_decoder->takeCharacters();
    // A long stall leaves a large buffer behind; it need not stay.
    if (m_buffer.size() > 4 * kReadBlock)
        m_buffer.resize(kReadBlock);
}

} // namespace vantrel::keys
