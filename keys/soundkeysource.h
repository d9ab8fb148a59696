// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keysource.h"

#include <QTimer>

#include <memory>
#include <vector>

namespace vantrel::sound {
class CaptureSource;
}
namespace vantrel::listening {
class AudioDecoder;
}

namespace vantrel::keys {

// A real key heard through the microphone: the tone of a practice
// oscillator or a radio's sidetone, read by the sound decoder at one pitch.
// Every mark is a closure of a straight key, reported once the decoder has
// passed it on, with the times it had in the sound.
class SoundKeySource : public KeySource {
    Q_OBJECT
public:
    // The rate sound is taken at: the decoder brings every rate down to
    // 4–8 kHz anyway.
    static constexpr int kSampleRate = 8000;

    // A pitch of 0 is found from the first tone heard and then kept.
    SoundKeySource(std::unique_ptr<sound::CaptureSource> capture, const QString &device, double pitchHz,
                   QObject *parent = nullptr);
    ~SoundKeySource() override;

    Status start() override;
    void stop() override;
    double settledUntil() const override;
    bool soundsItself() const override { return true; }
    // Reads what has come in now rather than at the next look (tests).
    void readNow() { readSound(); }

private:
    void readSound();
    double readerTimeOfStream(double streamMs) const { return m_streamStart + streamMs; }

    std::unique_ptr<sound::CaptureSource> m_capture;
    QString m_device;
    double m_pitchHz;
    std::unique_ptr<listening::AudioDecoder> m_decoder;
    std::vector<float> m_buffer;
    qint64 m_samplesRead = 0;
    // The reader's time of the stream's first sample: the earliest any look
    // allows, as sound is never read before it was heard.
    double m_streamStart = 0;
    bool m_haveStart = false;
    QTimer m_look;
};

} // namespace vantrel::keys
