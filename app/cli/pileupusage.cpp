// SPDX-License-Identifier: GPL-3.0-or-later
#include "pileupcommand.h"

// Apart from the command, as the key command's usage: the text program
// shows it without linking the sound engine.
namespace vantrel::cli {

// The text ends in a newline, and the general help adds one more between usages to leave an empty
// line.
QString pileupCommandUsage()
{
    // The figures are written out by hand and must follow the command when it changes: seed 1,
    // speed 25 and the 600 Hz centre are set in pileupcommand.cpp. The upper limit of stations is
    // checked there against BandMixer::kMaxStations, which this source cannot name without
    // including a sound header.
    return QStringLiteral("vantrel-cli pileup --stations=N [--seed=S] [--wpm=W] [--snr=DB] [--wav=FILE|-]\n"
                          "  Keys the answer of N stations (1 to 16) to one CQ: each its own call,\n"
                          "  pitch (600 Hz +-400), speed (W, default 25, +-25 %), start (staggered over\n"
                          "  the first second after 250 ms) and strength, mixed on one band, from the\n"
                          "  end of the CQ on. Prints one JSON object with what each station sent:\n"
                          "  {\"stations\":[{\"call\":...,\"pitch_hz\":...,\"wpm\":...,\"start_ms\":...,\n"
                          "  \"exchange\":...}, ...]}.\n"
                          "  --seed=S          the same seed, the same stations (default 1)\n"
                          "  --snr=DB          band noise, a full-strength station DB above the noise\n"
                          "                    in 500 Hz (default: no noise)\n"
                          "  --wav=FILE        write a WAV file (48 kHz, 16-bit, mono) instead of playing\n"
                          "  --wav=-           the WAV on standard output; the JSON then goes to\n"
                          "                    standard error\n");
}

} // namespace vantrel::cli
