#!/bin/sh
# bbshost run as a user its files are closed to (the BBS user, where the
# files are root's): the message says what cannot be read, why, and what
# opens it. Cases: the PEX folder installed under umask 077 (there, not
# missing), a drop file the BBS wrote for its own user alone, and a log
# folder the door cannot write in.
# Usage: closed_to_the_door_user.sh BBSHOST PEXDIR   (PEXDIR as from the install
#        prefix; as root; skipped, status 77, otherwise)
set -eu
[ "$(id -u)" -eq 0 ] || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir -p "$scratch/bin" "$scratch/home" "$scratch/node1"
cp "$1" "$scratch/bin/bbshost"
printf '0\r\n' >"$scratch/node1/DOOR32.SYS"
chmod 600 "$scratch/node1/DOOR32.SYS"
chmod 777 "$scratch/home"
failures=0

# Runs bbshost as nobody with the options; its message must be the one given.
check() {
  expected=$1
  shift
  said=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$scratch/bin/bbshost" --home "$scratch/home" "$@" \
    lorvex 2>&1 </dev/null) && status=0 || status=$?
  [ "$status" -eq 1 ] && [ "$said" = "$expected" ] && return 0
  printf 'bbshost %s: status %s, said:\n%s\nexpected:\n%s\n' "$*" "$status" "$said" "$expected"
  failures=$((failures + 1))
}

check "bbshost: $scratch/node1/DOOR32.SYS: cannot be read: Permission denied; the BBS must leave it readable by the user the door runs as" \
  --pex-dir "$scratch/home" --dropfile "$scratch/node1"

mkdir -p "$scratch/$2"
chmod 700 "$scratch/${2%%/*}"
check "bbshost: cannot look in the PEX folder $scratch/$2: Permission denied; it and the folders above it must be open to the user bbshost runs as (chmod 755)" \
  --local --logs "$scratch/home"

# A node's log folder that exists but is the BBS admin's: the door cannot
# make its console socket there, and the sysop reads which folder and the cure.
mkdir -p "$scratch/logs/node1"
cp -r "$(dirname "$1")/../pex" "$scratch/pex"
check "bbshost: cannot write in the log directory $scratch/logs/node1: Permission denied. Make it writable by user nobody (uid 65534), the user this door runs as (--logs names it).
bbshost: $scratch/logs/node1/BBSHOST.LOG: 2 lines of this log could not be written: Permission denied" \
  --pex-dir "$scratch/pex" --stdio --logs "$scratch/logs/node1"

[ "$failures" -eq 0 ]
