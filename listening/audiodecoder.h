// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "decoder.h"

#include <QString>

#include <complex>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace vantrel::listening {

struct HeardCharacter {
    QString text; // the sign, or sending::kUnknownSign
    bool wordBefore = false;
    // 0..1: how clearly the tone stood out of the noise and how clearly each
    // mark and space fell into its kind.
    double confidence = 0;
    double startMs = 0; // of its first mark, from the start of the stream
};

// Reads Morse code from sound: a stream of samples at any rate from 8 to
// 96 kHz, fed in blocks of any size, in constant memory.
//
// The stream is first brought down to a rate of 4 to 8 kHz. Its power at each
// frequency finds the strongest tone between 200 and 1200 Hz that stands out of
// the noise (unless a pitch is given); the stream, held back four seconds so
// that nothing before the tone was found is lost and the first dot can be
// guessed from several marks, is then mixed down at that pitch and passed
// through a triangle 1.2 dots wide (the filter matched to the keying: the
// slower the keying, the narrower it is). The
// level of that sum decides key down and key up with two thresholds between
// the tone's level and the noise's, both followed as the signal fades; the
// pitch is followed by the phase turn of the sum while the tone sounds, and
// a tone that keeps its phase from mark to mark is read in phase with it
// (a phase-locked loop), which leaves half the noise out. The
// marks go to the sending practice's timing decoder, which finds the speed
// and follows it. When the pitch was found rather than given and it has
// carried no marks for a while, a keyed tone elsewhere in the band is
// read instead (a station gone quiet, another calling).
class AudioDecoder {
public:
    static constexpr double kLowestPitchHz = 200;
    static constexpr double kHighestPitchHz = 1200;
    // The stream is held back this long while the tone is searched for
    // (long enough for some marks at 5 WPM, where a dash is 0.7 s): what
    // ends in it is read only when it has passed.
    static constexpr double kHoldBackSeconds = 4.0;

    // A pitch of 0 finds the signal by itself; any other is the signal read.
    explicit AudioDecoder(double sampleRate, double pitchHz = 0);
    ~AudioDecoder();
    AudioDecoder(const AudioDecoder &) = delete;
    AudioDecoder &operator=(const AudioDecoder &) = delete;

    void feed(const float *samples, qsizetype count);
    // The stream has ended: everything held back is read out.
    void finish();
    // Live input: a character is read out as soon as the silence after it
    // is long enough for a character space, rather than when the next mark
    // starts, so a listener does not wait a word for the last letter.
    void setPromptCharacters(bool prompt) { m_prompt = prompt; }

    // Every mark as it goes to the timing decoder, in milliseconds from the
    // first sample fed: for a reader that wants the key's closures (a key
    // heard through a practice oscillator) rather than the text.
    void setMarkListener(std::function<void(const sending::Mark &)> listener)
    {
        m_markListener = std::move(listener);
    }
    // Stream time, in the same milliseconds, before which no mark is still
    // to come: later sound is held back, in the filter, or in a mark not yet
    // passed on. A reader of the marks treats the key as up until then.
    double settledMs() const;

    // The characters read since the last call; text() has them all.
    std::vector<HeardCharacter> takeCharacters();
    QString text() const { return m_text; }
    // A reader that takes the characters as they come and reads for hours
    // need not keep the whole text: without it memory stays constant.
    void setKeepsText(bool keeps);

    bool locked() const;
    double pitchHz() const;
    double wpm() const;
    // The tone's power over the noise's in 2500 Hz, in dB; 0 before a
    // signal is found. At most kMostSnrDb: a clean recording's noise is
    // too little to measure (digital silence has none at all).
    double snrDb() const;
    static constexpr double kMostSnrDb = 60;
    double durationSeconds() const { return double(m_samplesIn) / m_sampleRate; }

private:
    struct Front;
    struct Detector;

    void onReduced(float sample);
    void startDetector(double pitch);
    void watchForAnotherSignal(float sample);
    void relock(double pitch);
    void onBucket(std::complex<float> value);
    void closeMark(double downMs, double upMs, double contrast);
    void releasePending();
    void sendMark(double downMs, double upMs, double contrast);
    // At the stream's end a run of stray marks after the text is left out.
    void collectCharacters(bool streamEnded = false);
    bool speedKnown() const;
    double shortestMs(double dotShare) const;
    double readDotMs() const;

    double m_sampleRate;
    double m_givenPitch;
    double m_heardAt = 0; // the pitch of the tone first heard, before reading starts
    qint64 m_samplesIn = 0;
    std::unique_ptr<Front> m_front;
    std::unique_ptr<Detector> m_detector;
    sending::Decoder m_timing;
    std::deque<double> m_markContrast; // per mark the timing decoder holds
    qsizetype m_windowSetAtMark = 0;
    bool m_pending = false;
    bool m_prompt = false;
    double m_pendingDownMs = 0, m_pendingUpMs = 0, m_pendingContrast = 0;
    qsizetype m_charactersTaken = 0;
    bool m_anyCharacter = false;
    bool m_wordBeforeNext = false; // the signal read changed
    double m_lastMarkMs = 0;
    double m_lastSentUpMs = std::numeric_limits<double>::lowest();
    std::vector<HeardCharacter> m_new;
    QString m_text;
    bool m_keepsText = true;
    std::function<void(const sending::Mark &)> m_markListener;
};

} // namespace vantrel::listening
