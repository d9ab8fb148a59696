#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Reports the C++ files whose layout differs from .clang-format, with the
# differences, and exits 1 if there are any. With --fix it rewrites them.
#
#   scripts/check-format.sh [--fix] [file...]    (default: every tracked file)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

fix=0
if [ "${1:-}" = --fix ]; then
  fix=1
  shift
fi
formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
  echo "check-format: $formatter not found (apt-get install clang-format)" >&2
  exit 2
fi

if (($#)); then
  files=("$@")
else
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
fi

status=0
for f in "${files[@]}"; do
  if ((fix)); then
    "$formatter" --style=file -i "$f"
  elif ! "$formatter" --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" -; then
    status=1
  fi
done
exit $status
