#!/usr/bin/env bash
# One-step set-up for a Debian 12 machine: installs the missing system
# packages, configures and builds, then either starts the program or runs
# the whole test suite.
#
#   scripts/quickstart.sh run          build and start the desktop program
#   scripts/quickstart.sh test         build and run the test suite
#   scripts/quickstart.sh test --sanitize
#                                      the same in a separate build with
#                                      AddressSanitizer and UBSan
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-}
shift || true
sanitize=0
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=1 ;;
    *) echo "unknown option: $arg" >&2; exit 2 ;;
  esac
done
case "$mode" in
  run|test) ;;
  *) echo "usage: $0 run|test [--sanitize]" >&2; exit 2 ;;
esac

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libgl-dev libpulse-dev
  qt6-translations-l10n qt6-qpa-plugins libqt6svg6
  fonts-arphic-ukai fonts-arphic-uming fonts-wqy-microhei
  libbenchmark-dev
)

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

if ((sanitize)); then
  build="$here/build-sanitize"
  flags=(-DVANTREL_SANITIZE=ON -DVANTREL_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug)
else
  build="$here/build"
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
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
