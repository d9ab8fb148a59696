#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Whole-process start-up of vantrel-cli for calls that need no event loop.

A script that calls vantrel-cli once per line pays the start-up every time, so
this times complete runs: N runs per case (default 200), wall time and CPU time
(user + system) of each child. CPU time is the steadier figure on a busy
machine; wall time is what a script waits.

    bench/cli_startup.py build/bin/vantrel-cli [runs]
"""
import resource
import statistics
import subprocess
import sys
import time


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    cli = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    cases = {
        "morse encode": ([cli, "morse", "encode"], b"sos"),
        "cipher reverse": ([cli, "cipher", "reverse"], b"abc"),
        "telegraph encode": ([cli, "telegraph", "encode"], "中文".encode()),
        "--help": ([cli, "--help"], b""),
    }
    print(f"{runs} runs each, milliseconds")
    print(f"{'case':18} {'wall median':>12} {'wall p10':>9} {'wall p90':>9} {'cpu median':>11}")
    for name, (argv, data) in cases.items():
        wall, cpu = [], []
        for _ in range(runs):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            subprocess.run(argv, input=data, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            wall.append((time.perf_counter() - start) * 1000)
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu.append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000)
        wall.sort()
        print(f"{name:18} {statistics.median(wall):12.2f} {wall[runs // 10]:9.2f} "
              f"{wall[runs * 9 // 10]:9.2f} {statistics.median(cpu):11.2f}")


if __name__ == "__main__":
    main()
