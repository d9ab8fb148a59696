// SPDX-License-Identifier: GPL-3.0-or-later
#include "exportaudiocommand.h"

#include "tonerange.h"

namespace vantrel::cli {

// Builds the help text of the sound-file export as one string, in which only the two tone limits
// are filled in at run time. Besides its own declaration it needs just Qt and the tone range
// header, so a program can show this help without linking the code that writes the sound. The
// other ranges, the defaults and the exit statuses are written out by hand, so a change to an
// option has to be repeated in this text.
QString exportAudioCommandUsage()
{
    // Each arg call replaces the lowest-numbered marker still in the text, so the first one fills
    // %1 and the second %2. The lower limit must therefore be given before the higher one, or the
    // help would show the range backwards. Taking both from the constants keeps the printed range
    // the same as the one the header defines.
    return QStringLiteral(
               "vantrel-cli export-audio [--format=wav|ogg|mp3] [--wpm=C] [--effective-wpm=S]\n"
               "    [--speak=cmn|en|none] [--telegraph] [--spell] [--frequency=HZ]\n"
               "    [--extra-gap=MS] [--answer-pause=MS] --output=FILE [TEXT...|-]\n"
               "  Writes TEXT (its words joined by single spaces), or else all of standard\n"
               "  input read as UTF-8 (\"-\" says so too), as Morse in a sound file to listen\n"
               "  to away from the desk: 48 kHz mono, item by item (a word, or with\n"
               "  --telegraph a Chinese character as its four-digit telegraph group), each\n"
               "  optionally followed by a pause and its spoken answer. Input of any length\n"
               "  is read and written a block at a time. Timing as \"key --wpm\".\n"
               "  --format=F        wav, ogg (Vorbis) or mp3; default from the output's\n"
               "                    extension, else wav (a WAV holds up to about 12 hours)\n"
               "  --wpm=C           character speed, 5 to 60 WPM (default 20)\n"
               "  --effective-wpm=S effective speed, 2 WPM up to C (default C)\n"
               "  --speak=V         spoken answers: cmn (Mandarin: Chinese characters as\n"
               "                    \"中，中文的中\", digits in Chinese, letters in English), en,\n"
               "                    or none (the default). Needs eSpeak NG and its voices.\n"
               "  --telegraph       Chinese text as telegraph groups (short digit codes)\n"
               "  --spell           answers letter by letter (code groups, call signs)\n"
               "  --frequency=HZ    tone pitch from %1 to %2 Hz, default 600\n"
               "  --extra-gap=MS    silence added to the gap between items, 0 to 60000\n"
               "  --answer-pause=MS from the end of an item to its answer, default 1000\n"
               "  --output=FILE     the file to write; it appears only when complete\n"
               "  Signs without a code are named on standard error and not keyed. For\n"
               "  inputs above 100 KB the progress goes to standard error in steps of 10 %%.\n"
               "  Exit status: 0 done; 1 nothing to key, no voice for the answers, the\n"
               "  file could not be written, or standard input could not be read;\n"
               "  2 usage error.\n")
        .arg(kLowestToneHz)
        .arg(kHighestToneHz);
}

} // namespace vantrel::cli
