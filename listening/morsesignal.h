// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "handkeying.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringView>

#include <limits>
#include <vector>

namespace vantrel::listening {

// How a generated Morse signal sounds: what the decoder is tried on.
struct SignalStyle {
    double sampleRate = 8000;
    double pitchHz = 700;
    double wpm = 20;
    sending::HandStyle hand; // jitter and drift of the keying
    // The pitch moves evenly by this much from the first mark to the last.
    double pitchDriftHz = 0;
    // The tone's power over the noise's power in 2500 Hz; infinite: none.
    double snrDb = std::numeric_limits<double>::infinity();
    // The level swings down by up to this much and back, fadingHz times a
    // second.
    double fadingDb = 0;
    double fadingHz = 0.3;
    // A second signal keying other text at another speed: its pitch offset
    // from the first (0: none) and how much weaker it is.
    double interfererOffsetHz = 0;
    double interfererWeakerDb = 0;
    // Every mark longer than two dots loses this many dots out of its
    // middle: a dirty key contact, or a null of fast flutter, that breaks
    // a dash for a moment.
    double breakInDashDots = 0;
    // Each mark starts at a phase of its own, as a practice oscillator
    // switched by the key does; otherwise the phase runs on through the
    // spaces, as a transmitter's oscillator does.
    bool phaseRestartsEachMark = false;
    double silenceBeforeSeconds = 0.3;
    double silenceAfterSeconds = 0.3;
};

// The tone's amplitude: loud, and room to spare for noise.
inline constexpr float kSignalAmplitude = 0.3f;

// `text` keyed by a hand at the style's speed, as samples in [-1, 1].
std::vector<float> renderMorse(QStringView text, const SignalStyle &style, QRandomGenerator &random);

enum class WavEncoding { Pcm8, Pcm16, Pcm24, Pcm32, Float32 };

// A whole WAV file of the samples, every channel alike.
QByteArray wavFile(const std::vector<float> &samples, double sampleRate, WavEncoding encoding,
                   int channels = 1);

} // namespace vantrel::listening
