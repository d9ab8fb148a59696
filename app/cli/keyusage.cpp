// SPDX-License-Identifier: GPL-3.0-or-later
#include "keycommand.h"

#include "tonerange.h"

// Apart from the command itself: the help of the text-only program shows it
// too, and that program does not link the sound engine.
namespace vantrel::cli {

namespace {

// Holds the help of the three forms of the key command: preset speeds, speeds in words a minute,
// and Chinese telegrams. Each form has its own function returning a finished text, and
// keyCommandUsage joins them in that order. Nothing here reads options or makes sound. The numbers
// in the texts are typed in by hand, apart from the tone limits in the first and third, so they
// have to be kept in step with the code that parses and times each form.
QString presetKeyUsage()
{
    // The speeds are names of presets, not measured words a minute; 30 is the slowest and 75 the
    // fastest. With the default times the letter a (.-) takes 100 ms of sound, 100 ms of silence,
    // 300 ms of sound and 300 ms of silence after it, 800 ms in all. The arg calls fill %1 and %2
    // in that order, so the lower limit comes first.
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
                          "  --                the words after it are TEXT, even one like -h\n"
                          "  Exit status: 0 done; 1 nothing to key, no sound device, standard input\n"
                          "  could not be read, or standard output or the WAV file could not be\n"
                          "  written; 2 usage error.\n")
        .arg(kLowestToneHz)
        .arg(kHighestToneHz);
}

// The form chosen by a speed in words a minute. Its default tone of 600 Hz differs from the 1200
// Hz of the preset form, so the two texts cannot share their option lines.
QString wpmKeyUsage()
{
    // As an example of the timing, --wpm=20 gives a dot of 1200/20 = 60 ms, hence 180 ms between
    // characters and 420 ms between words. This text has no markers and no arg call; a %1 added to
    // it would be printed as it stands until an arg call is added too.
    return QStringLiteral(
        "vantrel-cli key --wpm=C [--effective-wpm=S] [--frequency=HZ] [--wav=FILE|-] [TEXT...]\n"
        "  Keys TEXT (or all of standard input) in the training alphabet: letters,\n"
        "  digits, . , ? / = + - ( ) ' : ; \" @ ! & and the prosigns <AR> <SK> <BT>\n"
        "  <KN> <AS> <SOS>. A dot lasts 1200/C ms; one dot inside a character,\n"
        "  three between characters, seven between words. With an effective speed\n"
        "  S below C the gaps between characters and words are stretched (Farnsworth,\n"
        "  ARRL formula) so the text goes at S words a minute.\n"
        "  --wpm=C           character speed, 5 to 60 WPM\n"
        "  --effective-wpm=S effective speed, 2 WPM up to C (default C)\n"
        "  --frequency=HZ    tone pitch, default 600\n"
        "  --wav=FILE        write a WAV file (48 kHz, 16-bit, mono) instead of playing;\n"
        "                    the file appears only when complete\n"
        "  --wav=-           the same WAV on standard output, as a stream of unknown\n"
        "                    length; the codes are then not written\n"
        "  The codes are written to standard output, \"/\" at word breaks. Characters\n"
        "  without a code are named on standard error and not keyed.\n"
        "  Exit status: 0 done; 1 nothing to key, no sound device, standard input\n"
        "  could not be read, or standard output or the WAV could not be written;\n"
        "  2 usage error.\n");
}

// The telegram form. Its gap between groups is counted in dots, so it gets shorter as the
// character speed rises. At the smallest value, 3, it equals the gap between digits, and the
// groups no longer stand apart by ear; the default of 5 keeps them distinct.
QString telegraphKeyUsage()
{
    // The sample 【X】 is not ASCII, so the literal is read as UTF-8 and this source file must stay
    // saved in that encoding. Markers and arg calls work as in presetKeyUsage.
    return QString::fromUtf8("vantrel-cli key --telegraph [--long-digits] [--group-gap-dots=N] [--wpm=C]\n"
                             "                [--effective-wpm=S] [--frequency=HZ] [--wav=FILE|-] [TEXT...]\n"
                             "  Keys Chinese TEXT (or all of standard input) as a telegram: one\n"
                             "  four-digit group per character from the code table, in order; white\n"
                             "  space is dropped, and characters the table lacks are skipped and named\n"
                             "  on standard error. The groups are written to standard output, a skipped\n"
                             "  character shown as 【X】.\n"
                             "  Digits in the short telegraph codes (0 -, 1 .-, 2 ..-, 8 -.., 9 -.);\n"
                             "  one dot between elements, three between digits, N between groups.\n"
                             "  --long-digits       the five-element digit codes instead\n"
                             "  --group-gap-dots=N  gap between groups, 3 to 7 dots (default 5)\n"
                             "  --wpm=C             character speed, 5 to 60 WPM (default 20)\n"
                             "  --effective-wpm=S   Farnsworth speed, 2 WPM up to C (default C): the\n"
                             "                      gaps between digits and groups are stretched alike\n"
                             "  --frequency=HZ      tone pitch from %1 to %2 Hz (default 600)\n"
                             "  --wav=FILE          write the sound to a WAV file (48 kHz, 16-bit, mono)\n"
                             "                      instead of playing it; it appears only when complete\n"
                             "  --wav=-             the same WAV on standard output, as a stream of\n"
                             "                      unknown length; the groups are then not written\n"
                             "  Exit status: 0 done; 1 nothing to key, no code table, no sound device,\n"
                             "  standard input could not be read, or standard output or the WAV could\n"
                             "  not be written; 2 usage error.\n")
        .arg(kLowestToneHz)
        .arg(kHighestToneHz);
}

} // namespace

QString keyCommandUsage()
{
    // Each text already ends in a line break, so the one added between them makes a blank line.
    // The last gets none, which leaves it to the caller to separate whatever follows.
    return presetKeyUsage() + u'\n' + wpmKeyUsage() + u'\n' + telegraphKeyUsage();
}

} // namespace vantrel::cli
