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
# The server's socket in the scratch folder: tmux leaves it behind after
# kill-server, and under /tmp/tmux-UID every run would leave one more.
tmux_() { tmux -S "$scratch/tmux" -f /dev/null -u "$@"; }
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

# Every entry root's, folders and programs 0755, other files 0644: what the
# BBS user must be able to read and run once the package is installed.
modes=$(dpkg-deb -c "$package" | awk '$2 != "root/root" || ($1 != "drwxr-xr-x" && $1 != "-rwxr-xr-x" &&
                                       $1 != "-rw-r--r--") { print $1, $2, $6 }')
[ -z "$modes" ] || fail "the package has entries of another owner or mode:" "$modes"
programs=$(dpkg-deb -c "$package" | awk '$1 == "-rwxr-xr-x" { print $6 }')
[ "$programs" = $'./usr/bin/bbshost\n./usr/bin/lorvexcfg' ] || fail "the package's programs are not the two:" "$programs"

dpkg-deb -x "$package" "$scratch/root"
bin="$scratch/root/usr/bin"
version=$(dpkg-deb -f "$package" Version)
# A build after the newest release is a snapshot above it (2.1.0+git<N>.<commit>),
# so that apt takes a later build for an upgrade; the programs say the release.
release=${version%%+git*}
[ "$("$bin/bbshost" --version)" = "bbshost $release" ] || fail "bbshost --version does not say $release"
packaged=$(zcat "$scratch/root/usr/share/doc/lorvex/changelog.gz" | dpkg-parsechangelog -l - -S Version)
[ "$packaged" = "$version" ] || fail "the packaged changelog's newest entry is $packaged, not the package's $version"
if [ -z "${1:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
  released=$(git log -1 --format=%H -S"lorvex ($release) " -- packaging/changelog)
  if [ -n "$released" ] && [ "$(git rev-list --count "$released..HEAD")" != 0 ]; then
    dpkg --compare-versions "$version" gt "$release" ||
      fail "the package of $(git rev-parse --short HEAD), after the release $release, is not above it: $version"
  fi
fi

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

# The door set-up of docs/bbs-doors.md, run as written (sudo left out, the
# folders moved into the scratch one, the BBS user this one), then a stdio
# door on a node whose log folder the set-up did not make: it starts, and
# ends as its caller (standard input at its end) hangs up.
docs="$scratch/root/usr/share/doc/lorvex/docs/bbs-doors.md"
setup=$(awk '/^Start the home from the demo one/ { on = 1; next }
             on && /^    / { code = 1; sub(/^    /, ""); print; next }
             code && NF { exit }' "$docs")
[ -n "$setup" ] || fail "bbs-doors.md has no set-up commands after \"Start the home from the demo one\""
setup=${setup//sudo /}
setup=${setup//\/usr\/share\/lorvex/$scratch/root/usr/share/lorvex}
setup=${setup//\/srv\/lorvex/$scratch/srv/lorvex}
setup=${setup//bbs:/$(id -un):}
said=$(bash -euo pipefail -c "$setup" 2>&1) || fail "the set-up of bbs-doors.md failed as written" "$setup"$'\n'"$said"
srv="$scratch/srv/lorvex"
printf '0\r\n-1\r\n38400\r\nTest BBS 1.0\r\n1\r\nJane Caller\r\njane\r\n30\r\n45\r\n1\r\n2\r\n' >"$scratch/DOOR32.SYS"
set +e
said=$("$bin/bbshost" --stdio --dropfile "$scratch/DOOR32.SYS" --home "$srv/home" --logs "$srv/logs/node2" lorvex \
  </dev/null 2>&1 >/dev/null)
status=$?
set -e
[ "$status" = 3 ] || fail "the stdio door on node 2 ended with status $status, not 3 (the caller hung up)" "$said"
grep -qF "caller hung up" "$srv/logs/node2/BBSHOST.LOG" || fail "node 2's BBSHOST.LOG does not say the caller hung up"

echo "smoke test passed: the installed bbshost --local lorvex showed the chat and ended with status 0;" \
  "the door set-up of bbs-doors.md ran as written"
