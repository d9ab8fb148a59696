// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-cli-sound: the vantrel-cli commands that play sound and run an
// event loop. vantrel-cli hands them over with its own arguments, so argv[1]
// names the command.

#include "cliio.h"
#include "exportaudiocommand.h"
#include "keycommand.h"
#include "pileupcommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

// Heads the general help; the empty line at its end sets it off from the commands' own usages that
// main appends.
const char kUsage[] = "Usage: vantrel-cli-sound key|export-audio|pileup ...\n"
                      "  The sound commands of vantrel-cli, which starts this program in its own\n"
                      "  place; run them as \"vantrel-cli key ...\". They are:\n"
                      "\n";

// Help that was asked for goes to standard output and counts as success, unless the write itself
// fails.
int printHelp(const QString &help)
{
    return vantrel::cli::writeText(stdout, help) ? vantrel::cli::kExitOk : vantrel::cli::outputFailed(stderr);
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before arguments() is called and before a command handles events.
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    // Drops the program's name, so that takeFirst below yields the command and leaves only that
    // command's arguments. With no arguments the command stays empty and ends at the usage error.
    args.removeFirst();
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("--help") || command == QLatin1String("-h"))
        return printHelp(QString::fromUtf8(kUsage) + vantrel::cli::keyCommandUsage() + u'\n'
                         + vantrel::cli::exportAudioCommandUsage() + u'\n'
                         + vantrel::cli::pileupCommandUsage());
    if (command == QLatin1String("key")) {
        // Checked before the command runs, so a request for help wins even beside options the
        // command would refuse.
        if (vantrel::cli::asksForHelp(args))
            return printHelp(vantrel::cli::keyCommandUsage());
        return vantrel::cli::runKeyCommand(args, stdin, stdout, stderr);
    }
    if (command == QLatin1String("export-audio")) {
        if (vantrel::cli::asksForHelp(args))
            return printHelp(vantrel::cli::exportAudioCommandUsage());
        // This command is given no standard output stream, unlike the other two.
        return vantrel::cli::runExportAudioCommand(args, stdin, stderr);
    }
    if (command == QLatin1String("pileup")) {
        if (vantrel::cli::asksForHelp(args))
            return printHelp(vantrel::cli::pileupCommandUsage());
        return vantrel::cli::runPileupCommand(args, stdout, stderr);
    }
    return vantrel::cli::usageError(stderr, QStringLiteral("unknown command '%1'").arg(command));
}
