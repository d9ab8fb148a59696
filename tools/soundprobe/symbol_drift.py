#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares when `vantrel-soundprobe run` showed each symbol with when the
schedule says it was heard (speed 60: dot 100 ms, dash 300 ms, one dot
between the elements of a character, 300 ms after it, 500 ms at a word
break). Reads the probe's output on standard input; prints the error of the
last symbol and the largest, both relative to the first symbol.
"""
import sys

DOT, DASH, SPACE, WORD = 100, 300, 300, 500
shown = []
for line in sys.stdin:
    parts = line.rstrip("\n").lstrip().split(" ", 1)
    try:
        t = float(parts[0])
    except ValueError:
        continue
    if len(parts) == 2 and len(parts[1]) == 1:
        shown.append((t * 1000, parts[1]))
at, prev_element, expected = 0, False, []
for _, unit in shown:
    if unit in "·—":
        if prev_element:
            at += DOT
        at += DOT if unit == "·" else DASH
        prev_element = True
    else:
        at += SPACE if unit == " " else WORD if unit == "/" else 0
        prev_element = False
    expected.append(at)
errors = [(s - shown[0][0]) - (e - expected[0]) for (s, _), e in zip(shown, expected)]
srt = sorted(errors)
print("%d symbols over %.1f s; error of the last: %+.1f ms; median %+.1f ms; largest: %+.1f ms; smallest: %+.1f ms"
      % (len(shown), (shown[-1][0] - shown[0][0]) / 1000, errors[-1], srt[len(srt) // 2], max(errors), min(errors)))
for minute in (15, 30, 45, 60):
    near = [e for (s, _), e in zip(shown, errors) if abs((s - shown[0][0]) / 1000 - minute) < 2]
    if near:
        print("  around %d s: %s ms" % (minute, ", ".join("%+.0f" % e for e in near)))
