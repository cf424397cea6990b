#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test three times: in a
# plain build, under AddressSanitizer and UndefinedBehaviorSanitizer, and under ThreadSanitizer;
# packages the plain build and checks the package; then runs every fuzz target for a few seconds over
# its seed corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc)

scripts/format.sh --check

export QT_QPA_PLATFORM=offscreen
# ccache, where the machine has it, keeps rebuilds of the four build trees short.
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

echo "== plain build =="
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRX1_WERROR=ON "${launcher[@]}" >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test --output-on-failure -j "$jobs"

echo "== Debian package (from the plain build) =="
deb=$(scripts/package.sh build/test | tail -n 1)
scripts/check-package.sh "$deb"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build =="
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTRX1_WERROR=ON -DTRX1_SANITIZE=ON -DTRX1_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer build =="
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRX1_WERROR=ON -DTRX1_TSAN=ON -DTRX1_BUILD_BENCH=OFF "${launcher[@]}" >/dev/null
cmake --build build/tsan -j "$jobs"
# Qt is not built with ThreadSanitizer: tests/tsan.supp names the parts of Qt's own hand-over between
# threads that it cannot see.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
  ctest --test-dir build/tsan --output-on-failure -j "$jobs"

echo "== fuzz targets over their corpora =="
scripts/fuzz.sh -j "$jobs" 5
