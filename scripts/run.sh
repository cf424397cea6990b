#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
# With no modem attached, choose "SYMULATOR" in the port list to use the built-in simulated phone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTRX1_BUILD_TESTS=OFF -DTRX1_BUILD_BENCH=OFF >/dev/null
cmake --build build/release
if [ -x build/release/src/app/trx1prog ]; then
  exec build/release/src/app/trx1prog "$@"
fi
exec build/release/src/tool/trx1tool --help
