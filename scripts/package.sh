#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package: installs what building needs, builds for /usr with Debian's
# hardening flags and without tests, and runs `cpack -G DEB`. Checks it with lintian when
# lintian is installed. Prints the path of the .deb on its last line.
# Usage: scripts/package.sh [build folder, default build-package]
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${1:-build-package}

scripts/install-deps.sh run build

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
# Debian's compiler and linker flags: fortified functions, stack protector, read-only
# relocations, bind now.
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh)"
export CXXFLAGS="$CPPFLAGS $CXXFLAGS"  # CMake reads no CPPFLAGS
# Debian keeps games in /usr/games.
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_INSTALL_BINDIR=games \
    -DCODEFUSE_BUILD_TESTS=OFF -DCODEFUSE_WERROR=$werror >/dev/null
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/codefuse_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
deb=$(ls "$dir"/codefuse_*.deb)

if command -v lintian >/dev/null; then
    echo "package: lintian says:"
    lintian --info --display-info --pedantic "$deb" || true
fi
echo "$deb"
