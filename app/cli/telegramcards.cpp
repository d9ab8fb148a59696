// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegramcommands.h"

#include "cliio.h"
#include "codetable.h"
#include "commonness.h"
#include "tonerange.h"

namespace vantrel::cli {

int runTelegraphCardsCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const QString command = QStringLiteral("telegraph cards");
    qsizetype top = 500;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--top="))) {
            bool ok = false;
            top = arg.sliced(6).toLongLong(&ok);
            if (!ok || top < 1)
                return usageError(err,
                                  QStringLiteral("%1: --top needs a whole number of at least 1, not '%2'")
                                      .arg(command, arg.sliced(6)));
        } else {
            return usageError(err, QStringLiteral("%1: unknown option '%2'").arg(command, arg));
        }
    }
    const telegram::CodeTable table = telegram::CodeTable::load();
    const telegram::Commonness commonness = telegram::Commonness::load();
    for (const QString &problem : {table.error(), commonness.error()}) {
        if (!problem.isEmpty()) {
            writeText(err, QStringLiteral("vantrel-cli: telegraph cards: %1\n").arg(problem));
            return kExitFailed;
        }
    }
    QString text;
    for (const telegram::CommonCharacter &c : commonness.mostCommonCoded(table, top))
        text += c.character + u' ' + table.codeOf(c.character) + u'\n';
    return writeText(out, text) ? kExitOk : outputFailed(err);
}

QString telegramCommandsUsage()
{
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
                             "  not be written; 2 usage error.\n"
                             "\n"
                             "vantrel-cli telegraph cards [--top=N]\n"
                             "  The N most common characters (default 500) that have a telegraph code,\n"
                             "  most common first, one \"character code\" pair a line.\n")
        .arg(kLowestToneHz)
        .arg(kHighestToneHz);
}

} // namespace vantrel::cli
