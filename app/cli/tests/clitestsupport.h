// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// What one run of vantrel-cli gave back; exitCode stays -1 when the program
// did not start or did not end normally.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs `program` with `args`, feeding `input` to its standard input; its
// standard output goes to `outputFile` when one is given.
inline Run runProgram(const QString &program, const QStringList &args, const QByteArray &input,
                      const QString &outputFile = {})
{
    QProcess process;
    if (!outputFile.isEmpty())
        process.setStandardOutputFile(outputFile);
    process.start(program, args);
    Run run;
    if (!process.waitForStarted())
        return run;
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Runs the built vantrel-cli, whose path is compiled into each test.
inline Run runCli(const QStringList &args, const QByteArray &input, const QString &outputFile = {})
{
    return runProgram(QStringLiteral(VANTREL_CLI_PATH), args, input, outputFile);
}
