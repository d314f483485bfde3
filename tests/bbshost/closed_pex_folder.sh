#!/bin/sh
# bbshost installed with its PEX folder closed to others (an install under
# umask 077), run as another user: it says that it cannot look in the folder,
# why, and what opens it, not that there is no such folder.
# Usage: closed_pex_folder.sh BBSHOST PEXDIR   (PEXDIR as from the install prefix;
#        as root; skipped, status 77, otherwise)
set -eu
[ "$(id -u)" -eq 0 ] || exit 77
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
mkdir -p "$scratch/bin" "$scratch/$2" "$scratch/home"
cp "$1" "$scratch/bin/bbshost"
chmod 700 "$scratch/${2%%/*}"
said=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$scratch/bin/bbshost" --home "$scratch/home" \
  --logs "$scratch/home" --local lorvex 2>&1) && status=0 || status=$?
expected="bbshost: cannot look in the PEX folder $scratch/$2: Permission denied; it and the folders above it must be open to the user bbshost runs as (chmod 755)"
[ "$status" -eq 1 ] && [ "$said" = "$expected" ] && exit 0
printf 'status %s, said:\n%s\nexpected:\n%s\n' "$status" "$said" "$expected"
exit 1
