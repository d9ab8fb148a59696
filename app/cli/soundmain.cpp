// SPDX-License-Identifier: GPL-3.0-or-later
// vantrel-cli-sound: the vantrel-cli commands that play sound and run an
// event loop. vantrel-cli hands them over with its own arguments, so argv[1]
// names the command.

#include "cliio.h"
#include "keycommand.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const QString command = args.isEmpty() ? QString() : args.takeFirst();
    if (command == QLatin1String("key"))
        return vantrel::cli::runKeyCommand(args, stdin, stdout, stderr);
    return vantrel::cli::usageError(stderr, QStringLiteral("unknown command '%1'").arg(command));
}
