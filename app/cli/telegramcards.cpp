// SPDX-License-Identifier: GPL-3.0-or-later
#include "telegramcommands.h"

#include "cliio.h"
#include "codetable.h"
#include "commonness.h"

namespace vantrel::cli {

// Checks the options, loads both tables and builds the whole list before writing, so a refused
// option or a failed table leaves standard output empty.
int runTelegraphCardsCommand(const QStringList &args, std::FILE *out, std::FILE *err)
{
    const QString command = QStringLiteral("telegraph cards");
    qsizetype top = 500;
    for (const QString &arg : args) {
        if (arg.startsWith(QLatin1String("--top="))) {
            bool ok = false;
            // The prefix is six characters long, so "--top=20" leaves "20". An empty value fails
            // the conversion, and 0 or less is refused; when the option is repeated, the last one
            // counts.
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
    // The code table's error is looked at first, so only that one is reported when both tables
    // fail.
    for (const QString &problem : {table.error(), commonness.error()}) {
        if (!problem.isEmpty()) {
            writeText(err, QStringLiteral("vantrel-cli: telegraph cards: %1\n").arg(problem));
            return kExitFailed;
        }
    }
    QString text;
    for (const telegram::CommonCharacter &c : commonness.mostCommonCoded(table, top))
        text += c.character + u' ' + table.codeOf(c.character) + u'\n';
    // A failed write changes the exit status, so a cut-off list is not taken for a complete one.
    return writeText(out, text) ? kExitOk : outputFailed(err);
}

QString telegraphCardsUsage()
{
    return QStringLiteral("vantrel-cli telegraph cards [--top=N]\n"
                          "  The N most common characters (default 500) that have a telegraph code,\n"
                          "  most common first, one \"character code\" pair a line.\n");
}

} // namespace vantrel::cli
