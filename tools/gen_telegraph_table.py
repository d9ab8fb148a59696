#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the standard Chinese telegraph code table, 千字码.txt.

Source: the kMainlandTelegraph field of the Unicode Han database, which
Debian's unicode-data package installs as
/usr/share/unicode/Unihan_OtherMappings.txt.bz2.

Output: GBK, one entry per line (the character immediately followed by its
four-digit code), CR LF after every line, in code order.  The program reads
the file in the Chinese ANSI code page, so characters GBK cannot encode are
left out and listed on standard error.  Should a code ever belong to several
characters, every entry is kept (code order, then code point order) and the
clash is reported; the lookup then answers with the first of them.

Usage: gen_telegraph_table.py [--source FILE] [--output FILE]
"""

import argparse
import bz2
import re
import sys
from pathlib import Path

DEFAULT_SOURCE = "/usr/share/unicode/Unihan_OtherMappings.txt.bz2"
DEFAULT_OUTPUT = Path(__file__).resolve().parent.parent / "resources" / "data" / "千字码.txt"
FIELD = "kMainlandTelegraph"
CODE = re.compile(r"[0-9]{4}")


def read_entries(source):
    opener = bz2.open if source.endswith(".bz2") else open
    entries = []
    with opener(source, "rt", encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3 or parts[1] != FIELD:
                continue
            point, _, value = parts
            if not point.startswith("U+"):
                raise SystemExit(f"{source}:{number}: bad code point {point!r}")
            # The field may in principle hold several codes separated by spaces.
            for code in value.split():
                if not CODE.fullmatch(code):
                    raise SystemExit(f"{source}:{number}: bad telegraph code {code!r}")
                entries.append((code, int(point[2:], 16)))
    return entries


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=DEFAULT_SOURCE)
    parser.add_argument("--output", default=str(DEFAULT_OUTPUT))
    args = parser.parse_args()

    entries = sorted(set(read_entries(args.source)))
    lines = []
    skipped = []
    for code, point in entries:
        char = chr(point)
        try:
            encoded = char.encode("gbk")
        except UnicodeEncodeError:
            skipped.append((code, point))
            continue
        lines.append(encoded + code.encode("ascii") + b"\r\n")

    kept_codes = {}
    for code, point in entries:
        if (code, point) not in skipped:
            kept_codes.setdefault(code, []).append(point)
    for code, points in sorted(kept_codes.items()):
        if len(points) > 1:
            names = ", ".join(f"U+{p:04X}" for p in points)
            print(f"code {code} belongs to several characters: {names}", file=sys.stderr)
    for code, point in skipped:
        print(f"left out U+{point:04X} {chr(point)} {code}: not encodable in GBK", file=sys.stderr)

    Path(args.output).write_bytes(b"".join(lines))
    print(f"{args.output}: {len(lines)} entries ({len(entries)} in the source)", file=sys.stderr)


if __name__ == "__main__":
    main()
