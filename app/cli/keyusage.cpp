// SPDX-License-Identifier: GPL-3.0-or-later
#include "keycommand.h"

#include "tonerange.h"

// Apart from the command itself: the help of the text-only program shows it
// too, and that program does not link the sound engine.
namespace vantrel::cli {

QString keyCommandUsage()
{
    return QStringLiteral("vantrel-cli key [--speed=30|60|75] [--frequency=HZ] [--wav=FILE|-] [TEXT...]\n"
                          "  Keys TEXT (its words joined by single spaces), or else all of standard\n"
                          "  input less its final line break, as Morse tones, exactly as the practice\n"
                          "  window keys one message: lower-case letters and digits (five-mark digit\n"
                          "  codes), one dot of silence inside a character, a dash of silence after\n"
                          "  it, the word gap at a space; other characters are shown as no-code\n"
                          "  markers without sound. The keyed symbols (· — /) are written to\n"
                          "  standard output as they sound, then a line break.\n"
                          "  --speed=30|60|75  dot, dash and word gap of 200/600/1000 ms, 100/300/500 ms\n"
                          "                    (the default) or 80/200/300 ms\n"
                          "  --frequency=HZ    tone pitch from %1 to %2 Hz, default 1200 (a decimal\n"
                          "                    number, rounded to the nearest whole hertz)\n"
                          "  --wav=FILE        write the sound to a WAV file (48 kHz, 16-bit, mono)\n"
                          "                    at once instead of playing it on the sound device; the\n"
                          "                    file appears only when complete, and must be a regular\n"
                          "                    file\n"
                          "  --wav=-           the same WAV on standard output, as a stream of unknown\n"
                          "                    length; the symbols are then not written\n"
                          "  Exit status: 0 done; 1 nothing to key, no sound device, standard input\n"
                          "  could not be read, or standard output or the WAV file could not be\n"
                          "  written; 2 usage error.\n")
        .arg(kLowestToneHz)
        .arg(kHighestToneHz);
}

} // namespace vantrel::cli
