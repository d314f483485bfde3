#!/usr/bin/env bash
# Builds Lorvex with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Usage: scripts/test.sh            (set LORVEX_FUZZ_SECONDS=N to fuzz each target N seconds too,
#                                   or LORVEX_FUZZ_BUDGET=N to fuzz them all N seconds in total;
#                                   LORVEX_FUZZ_SEED=N makes the inputs tried the same on every run)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
# xterm.js for the tests that judge by it, and zmodem.js for those that transfer
# files with it, as tests/xterm/package-lock.json names them.
xterm=tests/xterm
installed="$xterm/node_modules/.package-lock.json"
if [ ! -f "$installed" ] || [ "$xterm/package-lock.json" -nt "$installed" ]; then
  npm ci --prefix "$xterm" --no-audit --no-fund --loglevel=error
fi
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"

# LORVEX_FUZZ_SECONDS runs each fuzzer that long; LORVEX_FUZZ_BUDGET instead
# shares that many seconds among all of them (at least 5 each).
seconds="${LORVEX_FUZZ_SECONDS:-0}"
budget="${LORVEX_FUZZ_BUDGET:-0}"
if [ "$seconds" -gt 0 ] || [ "$budget" -gt 0 ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz --target fuzzers -j "$(nproc)"
  fuzzers=()
  for fuzzer in build/fuzz/fuzz/*/fuzz_*; do
    [ -x "$fuzzer" ] && fuzzers+=("$fuzzer")
  done
  if [ "$seconds" -le 0 ]; then
    seconds=$((budget / ${#fuzzers[@]}))
    [ "$seconds" -ge 5 ] || seconds=5
  fi
  for fuzzer in "${fuzzers[@]}"; do
    name="$(basename "$fuzzer")"
    # New inputs go to a corpus in the build tree; the seeds kept in fuzz/
    # (crashes found before among them) are replayed first and left alone.
    corpus="build/fuzz/corpus/$name"
    seeds="fuzz/$(basename "$(dirname "$fuzzer")")/corpus/$name"
    mkdir -p "$corpus"
    dirs=("$corpus")
    [ -d "$seeds" ] && dirs+=("$seeds")
    echo "fuzzing $name for ${seconds}s"
    "$fuzzer" -max_total_time="$seconds" -seed="${LORVEX_FUZZ_SEED:-0}" -print_final_stats=0 "${dirs[@]}" 2>&1 |
      tail -n 2
  done
fi

# The tests run last, so their summary closes the output.
ctest --preset dev -j "$(nproc)"
