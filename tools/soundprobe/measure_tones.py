#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures a recording of the practice tones: every tone's length, the
silences between them, clicks, and how the last tone ends.

    parec -d vsink.monitor --raw --format=s16le --rate=48000 --channels=1 > rec.raw
    python3 tools/soundprobe/measure_tones.py rec.raw --frequency 1200

A tone is a run of non-zero samples; zero crossings inside it (shorter than a
millisecond) do not split it. Its length is counted from its first to its
last non-zero sample, so a keyed tone of L ms measures a few samples under L
(the first and last samples of its raised-cosine ramps round to zero).

A click is a step between neighbouring samples larger than the tone's own
sine can make: peak * 2 pi f / 48000, plus 2 for rounding.
"""

import argparse
import collections
import math
import struct
import sys
import wave

RATE = 48000


def read_samples(path):
    if path.endswith(".wav"):
        with wave.open(path, "rb") as w:
            data = w.readframes(w.getnframes())
    else:
        with open(path, "rb") as f:
            data = f.read()
    n = len(data) // 2
    return struct.unpack("<%dh" % n, data[: 2 * n])


def segments(s, merge=RATE // 1000):
    out = []
    for i, v in enumerate(s):
        if v == 0:
            continue
        if out and i - out[-1][1] < merge:
            out[-1][1] = i + 1
        else:
            out.append([i, i + 1])
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("file")
    ap.add_argument("--frequency", type=float, required=True)
    ap.add_argument("--list", action="store_true", help="print every tone")
    a = ap.parse_args()
    s = read_samples(a.file)
    segs = segments(s)
    if not segs:
        print("no sound in %d samples (%.1f s)" % (len(s), len(s) / RATE))
        return 1
    peak = max(abs(v) for v in s)
    max_step = peak * 2 * math.pi * a.frequency / RATE + 2
    clicks = [i for i in range(1, len(s)) if abs(s[i] - s[i - 1]) > max_step]

    print("recording: %.3f s, peak %d, %d tones" % (len(s) / RATE, peak, len(segs)))
    lengths = collections.Counter()
    for st, en in segs:
        lengths[round((en - st) / RATE * 1000, 2)] += 1
    print("tone lengths (ms as measured: count):")
    for length, count in sorted(lengths.items()):
        print("  %8.2f: %d" % (length, count))
    gaps = collections.Counter()
    for (_, e1), (s2, _) in zip(segs, segs[1:]):
        gaps[round((s2 - e1) / RATE * 1000, 1)] += 1
    print("silences between tones (ms: count):")
    for g, count in sorted(gaps.items()):
        print("  %8.1f: %d" % (g, count))
    print("clicks: %d%s" % (len(clicks), (" at samples " + ", ".join(map(str, clicks[:10]))) if clicks else ""))

    # How the last tone ends: from its last full-strength sample to rest.
    st, en = segs[-1]
    last = s[st:en]
    loud = max(abs(v) for v in last)
    last_full = max(i for i, v in enumerate(last) if abs(v) >= 0.9 * loud)
    print("last tone: %.2f ms long; falls from full strength to rest in %.2f ms"
          % ((en - st) / RATE * 1000, (len(last) - last_full) / RATE * 1000))
    if a.list:
        for st, en in segs:
            print("  at %10.3f ms: %8.2f ms" % (st / RATE * 1000, (en - st) / RATE * 1000))
    return 0


if __name__ == "__main__":
    sys.exit(main())
