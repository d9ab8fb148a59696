#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes 字频.txt, how common each Chinese character is, most common first.

Source: the kFrequency and kGradeLevel fields of the Unicode Han database
(Unihan_DictionaryLikeData.txt.bz2 in Debian's unicode-data package), with
kTraditionalVariant from Unihan_Variants.txt.bz2.

kFrequency (1 = most common .. 5) was counted on traditional-script text and
kGradeLevel (1..6) is the Hong Kong primary-school grade in which a character
is taught, so a simplified character often lacks one of them while its
traditional form has it (这 has no grade, 這 is taught in grade 1).  A
character without a field takes the lowest value among its traditional
variants.

Order: by kFrequency, then kGradeLevel (no grade after grade 6), then code
point.  Characters with no kFrequency, even through a variant, are left out,
and so are those GBK cannot encode (the programs read the file in the Chinese
ANSI code page).

Output: GBK, CR LF after every line, one character a line:
    character TAB kFrequency TAB kGradeLevel (empty when there is none)

Usage: gen_frequency_table.py [--unihan-dir DIR] [--output FILE]
"""

import argparse
import bz2
import sys
from pathlib import Path

DEFAULT_DIR = "/usr/share/unicode"
DEFAULT_OUTPUT = Path(__file__).resolve().parent.parent / "resources" / "data" / "字频.txt"
NO_GRADE = 7


def open_unihan(directory, name):
    plain = Path(directory) / name
    if plain.exists():
        return open(plain, "rt", encoding="utf-8")
    return bz2.open(str(plain) + ".bz2", "rt", encoding="utf-8")


def read_fields(directory, name, fields):
    values = {}
    with open_unihan(directory, name) as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            parts = line.rstrip("\n").split("\t")
            if len(parts) != 3 or parts[1] not in fields:
                continue
            point, field, value = parts
            if not point.startswith("U+"):
                raise SystemExit(f"{name}:{number}: bad code point {point!r}")
            values.setdefault(int(point[2:], 16), {})[field] = value
    return values


def level(text, low, high, where):
    try:
        number = int(text)
    except ValueError:
        raise SystemExit(f"{where}: not a number: {text!r}")
    if not low <= number <= high:
        raise SystemExit(f"{where}: {number} outside {low}..{high}")
    return number


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--unihan-dir", default=DEFAULT_DIR)
    parser.add_argument("--output", default=str(DEFAULT_OUTPUT))
    args = parser.parse_args()

    own = read_fields(args.unihan_dir, "Unihan_DictionaryLikeData.txt",
                      {"kFrequency", "kGradeLevel"})
    variants = read_fields(args.unihan_dir, "Unihan_Variants.txt", {"kTraditionalVariant"})

    def own_value(point, field, low, high):
        text = own.get(point, {}).get(field)
        return None if text is None else level(text, low, high, f"U+{point:04X} {field}")

    def value(point, field, low, high):
        found = own_value(point, field, low, high)
        if found is not None:
            return found
        traditional = variants.get(point, {}).get("kTraditionalVariant", "")
        candidates = [own_value(int(v[2:], 16), field, low, high)
                      for v in traditional.split() if v.startswith("U+")]
        candidates = [c for c in candidates if c is not None]
        return min(candidates) if candidates else None

    rows = []
    skipped = 0
    points = set(own) | set(variants)
    for point in points:
        frequency = value(point, "kFrequency", 1, 5)
        if frequency is None:
            continue
        grade = value(point, "kGradeLevel", 1, 6)
        try:
            chr(point).encode("gbk")
        except UnicodeEncodeError:
            skipped += 1
            continue
        rows.append((frequency, grade if grade is not None else NO_GRADE, point))
    rows.sort()

    lines = []
    for frequency, grade, point in rows:
        grade_text = "" if grade == NO_GRADE else str(grade)
        lines.append(f"{chr(point)}\t{frequency}\t{grade_text}\r\n".encode("gbk"))
    Path(args.output).write_bytes(b"".join(lines))
    print(f"{args.output}: {len(lines)} characters ({skipped} left out: no GBK form)",
          file=sys.stderr)


if __name__ == "__main__":
    main()
