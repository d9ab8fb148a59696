// SPDX-License-Identifier: GPL-3.0-or-later
#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    // The library answers --help (on standard output, then ends the
    // program); -h is taken as the same request.
    std::vector<char *> arguments(argv, argv + argc);
    static char help[] = "--help";
    for (char *&argument : arguments) {
        if (std::strcmp(argument, "-h") == 0)
            argument = help;
    }
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    // The telegraph lookups find their table beside the executable.
    QCoreApplication app(argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
