#!/usr/bin/env bash
# Installs the Debian package into a scratch folder and runs the installed
# door as a sysop would: the demo home copied to a writable folder, bbshost
# --local lorvex on a terminal (tmux, 80x25), the chat screen, the help screen
# with enterpex's prompt (found in the installed plug-in folder), ESC.
# Usage: scripts/smoke-package.sh [PACKAGE.deb]   (default: build/package/lorvex_*.deb)
set -euo pipefail
cd "$(dirname "$0")/.."

package="${1:-$(ls build/package/lorvex_*.deb)}"
scratch=$(mktemp -d)
socket="lorvex-smoke-$$"
tmux_() { tmux -L "$socket" -f /dev/null -u "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "smoke test FAILED: $1" >&2
  [ -n "${2:-}" ] && printf '%s\n' "$2" >&2
  exit 1
}

screen() { tmux_ capture-pane -p -t smoke; }

# Waits (10 seconds at most) until the screen shows every text given.
wait_for() {
  local shown=""
  for _ in $(seq 50); do
    shown=$(screen 2>/dev/null || true)
    local missing=0
    for text in "$@"; do grep -qF -- "$text" <<<"$shown" || missing=1; done
    [ "$missing" -eq 0 ] && return 0
    sleep 0.2
  done
  fail "the screen never showed: $*" "$shown"
}

dpkg-deb -x "$package" "$scratch/root"
bin="$scratch/root/usr/bin"
version=$(dpkg-deb -f "$package" Version)
[ "$("$bin/bbshost" --version)" = "bbshost $version" ] || fail "bbshost --version does not say $version"

home="$scratch/home"
cp -r "$scratch/root/usr/share/lorvex/demo-home" "$home"
LC_ALL=C.UTF-8 tmux_ new-session -d -s smoke -x 80 -y 25 \
  "cd '$home' && '$bin/bbshost' --local lorvex; echo \$? > '$scratch/status'; sleep 60"

wait_for "[Sysop]" "[Guest Caller]" "╔══" "ESC Quit"
tmux_ send-keys -t smoke C-o
wait_for "Special keys during chat" "Hit [ENTER] to continue"
tmux_ send-keys -t smoke Enter
wait_for "[Sysop]" "[Guest Caller]"
tmux_ send-keys -t smoke Escape
for _ in $(seq 50); do
  [ -s "$scratch/status" ] && break
  sleep 0.2
done
[ -s "$scratch/status" ] || fail "bbshost did not end after ESC" "$(screen)"
status=$(cat "$scratch/status")
[ "$status" = 0 ] || fail "bbshost ended with status $status" "$(screen)"
grep -qF " Chat with Guest Caller (Guest Caller) at " "$home/LORVEX.LOG" || fail "LORVEX.LOG has no chat header"

echo "smoke test passed: the installed bbshost --local lorvex showed the chat and ended with status 0"
