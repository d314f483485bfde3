#!/usr/bin/env bash
# Builds Lorvex with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Usage: scripts/test.sh            (set LORVEX_FUZZ_SECONDS=N to fuzz each target N seconds too)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"

seconds="${LORVEX_FUZZ_SECONDS:-0}"
if [ "$seconds" -gt 0 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target fuzzers -j "$(nproc)"
  for fuzzer in build/fuzz/fuzz/*/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    echo "fuzzing $(basename "$fuzzer") for ${seconds}s"
    "$fuzzer" -max_total_time="$seconds" -print_final_stats=0 2>&1 | tail -n 2
  done
fi

# The tests run last, so their summary closes the output.
ctest --preset dev -j "$(nproc)"
