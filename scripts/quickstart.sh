#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# One-step set-up for a Debian 12 machine: installs the missing system
# packages, configures and builds, then either starts the program or runs
# the whole test suite.
#
#   scripts/quickstart.sh run          build and start the desktop program
#   scripts/quickstart.sh test         build and run the test suite
#   scripts/quickstart.sh test --sanitize
#                                      the same in a separate build with
#                                      AddressSanitizer and UBSan
#   scripts/quickstart.sh fuzz [SECONDS]
#                                      build the libFuzzer targets with clang
#                                      and run each for SECONDS (default 60)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-}
shift || true
sanitize=0
fuzz_seconds=60
for arg in "$@"; do
  case "$mode:$arg" in
    run:--sanitize|test:--sanitize) sanitize=1 ;;
    fuzz:*[!0-9]*|fuzz:) echo "fuzz takes a number of seconds, not: $arg" >&2; exit 2 ;;
    fuzz:*) fuzz_seconds=$arg ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done
case "$mode" in
  run|test|fuzz) ;;
  *) echo "usage: $0 run|test [--sanitize] | fuzz [SECONDS]" >&2; exit 2 ;;
esac

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libgl-dev libpulse-dev
  qt6-charts-dev libqt6opengl6-dev libqt6sql6-sqlite
  qt6-translations-l10n qt6-qpa-plugins libqt6svg6 qt6-tools-dev qt6-l10n-tools
  fonts-arphic-ukai fonts-arphic-uming fonts-noto-cjk fonts-wqy-microhei fonts-dejavu-core
  xvfb xauth
  libsndfile1-dev libespeak-ng-dev espeak-ng-data
  qt6-serialport-dev libasound2-dev
  libbenchmark-dev clang-format python3
)
if [ "$mode" = fuzz ]; then
  # libFuzzer ships with clang's runtime libraries.
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$mode" = fuzz ]; then
  build="$here/build-fuzz"
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_FUZZ=ON \
      -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCH=OFF
  fi
  cmake --build "$build" --target vantrel-fuzz
  export LANG=C.UTF-8 LC_ALL=C.UTF-8
  status=0
  for target in fuzz_morse fuzz_ciphers fuzz_telegraph fuzz_datafile; do
    # The corpus each run grows is kept in the build, so a later run goes on
    # from where this one stopped; a finding is written beside it.
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus" "$build/fuzz-findings"
    echo "== $target, ${fuzz_seconds} s"
    if ! "$build/bin/$target" -max_total_time="$fuzz_seconds" -max_len=4096 -timeout=30 \
        -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-findings/$target-" "$corpus"; then
      echo "== $target found a difference or a fault: see $build/fuzz-findings" >&2
      status=1
    fi
  done
  exit "$status"
fi

if ((sanitize)); then
  build="$here/build-sanitize"
  flags=(-DVANTREL_SANITIZE=ON -DVANTREL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  build="$here/build"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
fi
# CI fails on any compiler warning; a developer's build only shows them, so
# that a newer compiler's new warning does not stop someone trying the program.
if [ -n "${CI:-}" ]; then
  flags+=(-DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
fi

# A compiler cache, where one is installed, makes a rebuild in a fresh clone
# cheap; nothing depends on it.
if command -v ccache >/dev/null 2>&1; then
  flags+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja "${flags[@]}"
fi
cmake --build "$build"

if [ "$mode" = run ]; then
  exec "$build/bin/vantrel"
fi

export LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
