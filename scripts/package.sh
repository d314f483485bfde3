#!/usr/bin/env bash
# Builds the Debian package of Lorvex as Debian builds its own (prefix /usr,
# dpkg-buildflags' hardening flags, no tests) and checks it with lintian.
# Usage: scripts/package.sh         the package lands in build/package/
set -euo pipefail
cd "$(dirname "$0")/.."
# CPack makes the package's folders with the umask: under 077 they were 0700,
# and the installed plug-ins and demo home root's alone (bbshost run as the
# BBS user found no PEX folder). Debian's own builds run under 022.
umask 022

scripts/install-deps.sh
build=build/package
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DLORVEX_TESTS=OFF -DLORVEX_BENCH=OFF \
  -DCMAKE_C_FLAGS="$(flags CPPFLAGS) $(flags CFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" \
  -DCMAKE_MODULE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -f "$build"/lorvex_*.deb
(cd "$build" && cpack -G DEB >/dev/null)

package=$(ls "$build"/lorvex_*.deb)
echo "built $package"
# Errors fail the build; warnings and notes are shown for the packager.
lintian --fail-on error --info "$package"
echo "lintian: no errors"
