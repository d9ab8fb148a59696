// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vantrel::bench {

// The input sizes every throughput figure is taken at, 1 KB to 10 MB, timed in
// milliseconds.
inline void inputSizes(benchmark::internal::Benchmark *b)
{
    for (const int64_t size : {int64_t(1) << 10, int64_t(1) << 14, int64_t(1) << 17, int64_t(1) << 20,
                               int64_t(1) << 22, int64_t(10) << 20})
        b->Arg(size);
    b->Unit(benchmark::kMillisecond);
}

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS"), or -1.
inline qint64 statusKiB(const char *field)
{
    std::FILE *f = std::fopen("/proc/self/status", "r");
    if (!f)
        return -1;
    char line[256];
    qint64 value = -1;
    const std::size_t n = std::strlen(field);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') {
            value = std::atoll(line + n + 1);
            break;
        }
    }
    std::fclose(f);
    return value;
}

// Starts the peak resident size afresh from the current size.
inline bool resetPeak()
{
    std::FILE *f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

} // namespace vantrel::bench
