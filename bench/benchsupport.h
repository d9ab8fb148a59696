// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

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

} // namespace vantrel::bench
