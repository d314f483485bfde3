#!/usr/bin/env bash
# Builds Lorvex and starts a chat with the demo home: you are the sysop on this
# terminal; a caller joins with `telnet 127.0.0.1 2323` from another terminal.
# Usage: scripts/demo.sh [bbshost options...] [-- door arguments...]
#   scripts/demo.sh --local              chat alone, no caller
#   scripts/demo.sh --local -- ELIZA 1   let Eliza answer you
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target bbshost lorvex enterpex lorvexcfg >/dev/null

host_options=()
door_arguments=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then shift; door_arguments=("$@"); break; fi
  host_options+=("$1"); shift
done

home="${LORVEX_HOME:-$PWD/build/demo-home}"
mkdir -p "$home" "$home/logs"
cp -n demo/* "$home"/ 2>/dev/null || true
exec build/release/bbshost/bbshost --home "$home" --logs "$home/logs" \
  --pex-dir build/release/pex "${host_options[@]}" lorvex "${door_arguments[@]}"
