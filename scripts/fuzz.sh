#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each over its seed corpus.
#   scripts/fuzz.sh [-j N] [SECONDS] [TARGET...]
# SECONDS per target (default 300); every target unless some are named; -j N runs N at a time.
# New inputs go to build/fuzz/work/<target>; an input that fails is kept in build/fuzz/artifacts and
# the script fails. Fix the fault, then copy the input into tests/fuzz/corpus/<target>/ so that every
# later run tries it again.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=1
if [ "${1:-}" = "-j" ]; then
  jobs=$2
  shift 2
fi
seconds=${1:-300}
[ $# -gt 0 ] && shift

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRX1_WERROR=ON \
  -DTRX1_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build build/fuzz --target fuzzers -j "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

mkdir -p build/fuzz/artifacts build/fuzz/logs
run_one() {
  local target=$1 seconds=$2
  mkdir -p "build/fuzz/work/$target"
  if UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build/fuzz/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="build/fuzz/artifacts/$target-" \
    "build/fuzz/work/$target" "tests/fuzz/corpus/$target" >"build/fuzz/logs/$target.log" 2>&1; then
    echo "$target: $(grep -E '^stat::number_of_executed_units' "build/fuzz/logs/$target.log" | awk '{print $2}') runs in ${seconds} s, no finding"
  else
    echo "$target: FAILED, see build/fuzz/logs/$target.log"
    grep -E 'ERROR|fuzz check failed|Test unit written' "build/fuzz/logs/$target.log" | head -5
    return 1
  fi
}
export -f run_one

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c "run_one {} $seconds"
