// SPDX-License-Identifier: GPL-3.0-or-later
#include "morsesignal.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace vantrel::listening {

namespace {

// Turns text into keyed audio samples, and packs samples into a WAV byte array. renderMorse gets
// marks timed in milliseconds, has addKeyedTone add them to a silent buffer, then lays an
// interferer, fading and noise over it in that order. The random draws share the caller's
// generator, so an added or reordered draw changes the later ones for a given seed. wavFile stands
// apart and expects samples already within [-1, 1].
constexpr double kPi = std::numbers::pi;
// Each mark rises and falls over this long (a raised cosine), as a clean
// transmitter keys.
constexpr double kEdgeMs = 4;

// Adds a keyed tone: the marks shaped, at a pitch moving evenly by `drift`.
void addKeyedTone(std::vector<float> &out, const sending::Marks &marks, double offsetMs, double rate,
                  double pitch, double drift, double amplitude, double startPhase,
                  QRandomGenerator *restartPhase = nullptr)
{
    if (marks.empty())
        return;
    const double first = marks.front().downMs, last = marks.back().upMs;
    // At least 1 ms, so that dividing by it below stays defined for a very short lone mark.
    const double span = std::max(last - first, 1.0);
    // In samples: 4 ms at 8000 Hz is 32.
    const double edge = kEdgeMs * rate / 1000;
    double phase = startPhase;
    qint64 previous = -1;
    for (const sending::Mark &m : marks) {
        const qint64 from = qint64(std::llround((m.downMs + offsetMs) * rate / 1000));
        const qint64 to = qint64(std::llround((m.upMs + offsetMs) * rate / 1000));
        // The pointer is also the switch: null draws nothing from the generator and lets the phase
        // run on.
        if (restartPhase)
            phase = 2 * kPi * restartPhase->generateDouble();
        // Only the loop is clipped to the buffer; `from` and `to` stay as they are, so a mark cut
        // by the buffer's start or end keeps its shape.
        for (qint64 i = std::max<qint64>(from, 0); i < to && i < qint64(out.size()); ++i) {
            const double along = ((double(i) * 1000 / rate - offsetMs) - first) / span;
            const double hz = pitch + drift * along;
            // The phase runs on through the spaces, as an oscillator's does.
            phase += 2 * kPi * hz / rate * double(previous < 0 ? 1 : i - previous);
            // Inside a mark the next step is 1; at the next mark's first sample it is the whole
            // space, passed over at that sample's pitch.
            previous = i;
            double gain = 1;
            const double intoMark = double(i - from), leftInMark = double(to - i);
            if (intoMark < edge)
                gain = 0.5 - 0.5 * std::cos(kPi * intoMark / edge);
            else if (leftInMark < edge)
                gain = 0.5 - 0.5 * std::cos(kPi * leftInMark / edge);
            out[std::size_t(i)] += float(amplitude * gain * std::sin(phase));
        }
    }
}

} // namespace

std::vector<float> renderMorse(QStringView text, const SignalStyle &style, QRandomGenerator &random)
{
    const double rate = style.sampleRate;
    sending::Marks marks = sending::keyByHand(text, style.wpm, style.hand, random);
    if (style.breakInDashDots > 0) {
        // A dot lasts 1200 / wpm ms, 60 ms at 20 wpm.
        const double dotMs = 1200.0 / style.wpm;
        const double gap = style.breakInDashDots * dotMs;
        sending::Marks broken;
        for (const sending::Mark &m : marks) {
            // The second test leaves both halves a positive length. At 20 wpm and 0.4 dots, a 180
            // ms dash becomes 78 ms, a 24 ms gap and 78 ms.
            if (m.length() > 2 * dotMs && m.length() > gap) {
                const double middle = (m.downMs + m.upMs) / 2;
                broken.push_back({m.downMs, middle - gap / 2});
                broken.push_back({middle + gap / 2, m.upMs});
            } else {
                broken.push_back(m);
            }
        }
        marks = std::move(broken);
    }
    const double lead = style.silenceBeforeSeconds * 1000;
    const double keyedMs = marks.empty() ? 0 : marks.back().upMs;
    const double totalMs = lead + keyedMs + style.silenceAfterSeconds * 1000;
    // With no marks this is still the two silences, 4800 samples by default, so empty text gives
    // noise alone.
    std::vector<float> out(std::size_t(totalMs * rate / 1000), 0.0f);
    addKeyedTone(out, marks, lead, rate, style.pitchHz, style.pitchDriftHz, kSignalAmplitude, 0,
                 style.phaseRestartsEachMark ? &random : nullptr);

    if (style.interfererOffsetHz != 0) {
        // Other words at another speed, so its marks fall between ours.
        const QString other = sending::randomMorseText(3 + int(totalMs / 3000), random);
        sending::Marks theirs = sending::keyByHand(other, style.wpm * 0.8 + 3, style.hand, random);
        const double amplitude = kSignalAmplitude * std::pow(10.0, -style.interfererWeakerDb / 20);
        // Starts at the buffer's first sample, without our lead; marks past the end are dropped.
        addKeyedTone(out, theirs, 0, rate, style.pitchHz + style.interfererOffsetHz, 0, amplitude, 1.0);
    }
    if (style.fadingDb > 0) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = double(i) / rate;
            // Starts at full level and is lowest half a period in: about 1.7 s at 0.3 Hz.
            const double db = -style.fadingDb * (0.5 - 0.5 * std::cos(2 * kPi * style.fadingHz * t));
            out[i] *= float(std::pow(10.0, db / 20));
        }
    }
    // Added after the fading, so the noise keeps its level while the tones sink.
    if (std::isfinite(style.snrDb)) {
        // The tone's power is A^2 / 2; noise spread evenly up to rate / 2
        // has that power over 2500 Hz divided by the SNR.
        const double tonePower = kSignalAmplitude * kSignalAmplitude / 2;
        const double perHz = tonePower / std::pow(10.0, style.snrDb / 10) / 2500;
        // At 0 dB and 8000 Hz: 0.045 / 2500 * 4000 = 0.072, so sigma is about 0.27.
        const double sigma = std::sqrt(perHz * rate / 2);
        for (float &v : out) {
            // Box-Muller.
            const double u1 = std::max(random.generateDouble(), 1e-300), u2 = random.generateDouble();
            // The floor on u1 keeps the logarithm finite when the generator returns 0.
            v += float(sigma * std::sqrt(-2 * std::log(u1)) * std::cos(2 * kPi * u2));
        }
    }
    for (float &v : out)
        v = std::clamp(v, -1.0f, 1.0f);
    return out;
}

QByteArray wavFile(const std::vector<float> &samples, double sampleRate, WavEncoding encoding, int channels)
{
    const int bytes = encoding == WavEncoding::Pcm8 ? 1
        : encoding == WavEncoding::Pcm16            ? 2
        : encoding == WavEncoding::Pcm24            ? 3
                                                    : 4;
    const quint32 dataSize = quint32(samples.size()) * quint32(bytes * channels);
    QByteArray out;
    out.reserve(qsizetype(44 + dataSize));
    auto put16 = [&](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    auto put32 = [&](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    out.append("RIFF");
    // Counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the data
    // chunk's header, then the samples.
    put32(36 + dataSize);
    out.append("WAVEfmt ");
    put32(16);
    // The format tag: 3 is IEEE float, 1 is integer PCM.
    put16(encoding == WavEncoding::Float32 ? 3 : 1);
    put16(quint16(channels));
    put32(quint32(sampleRate));
    put32(quint32(sampleRate) * quint32(bytes * channels));
    put16(quint16(bytes * channels));
    put16(quint16(bytes * 8));
    out.append("data");
    put32(dataSize);
    for (float v : samples) {
        for (int c = 0; c < channels; ++c) {
            switch (encoding) {
            // 8-bit WAV samples are unsigned around 128: -1 gives 1, 0 gives 128, 1 gives 255.
            case WavEncoding::Pcm8: out.append(char(quint8(std::lround(v * 127) + 128))); break;
            case WavEncoding::Pcm16: put16(quint16(qint16(std::lround(v * 32767)))); break;
            case WavEncoding::Pcm24: {
                const qint32 s = qint32(std::lround(double(v) * 8388607));
                // The low three bytes of the two's complement value, lowest first, keep the sign:
                // -8388607 is written 01 00 80.
                out.append(char(s & 0xff));
                out.append(char((s >> 8) & 0xff));
                out.append(char((s >> 16) & 0xff));
                break;
            }
            // Scaled as a double: a float would round 2147483647 up to 2147483648, which qint32
            // cannot hold.
            case WavEncoding::Pcm32: put32(quint32(qint32(std::llround(double(v) * 2147483647.0)))); break;
            case WavEncoding::Float32: {
                quint32 bits;
                std::memcpy(&bits, &v, 4);
                put32(bits);
                break;
            }
            }
        }
    }
    return out;
}

} // namespace vantrel::listening
