#!/usr/bin/env bash
# Photographs the real main window for the README's tour: runs it under Xvfb with the built-in simulated
# phone ("SYMULATOR") and writes docs/tour/*.png anew.
# Usage: scripts/tour.sh            (installs what is missing, builds in build/release)
#        scripts/tour.sh BUILD_DIR  (uses a build directory already configured, e.g. build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -eq 0 ]; then
  scripts/deps.sh
  build=build/release
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRX1_BUILD_TESTS=OFF -DTRX1_BUILD_BENCH=OFF >/dev/null
else
  build=$1
fi
cmake --build "$build" --target trx1_tour
mkdir -p docs/tour
rm -f docs/tour/*.png
# A plain 96-dpi screen of 1024 x 768, none of the desktop settings of the machine's user.
env -u QT_FONT_DPI -u QT_SCALE_FACTOR -u QT_STYLE_OVERRIDE QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" "$build/tour/trx1_tour" docs/tour
