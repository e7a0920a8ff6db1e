#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the project needs, skipping those already installed.
# Usage: install-deps.sh [run] [build] [test] [shot]   (no group: run, build and test)
#   run    what the installed game needs to play
#   build  what building it needs (compiler, headers, code generators)
#   test   what the tests, the fuzzer and the benchmarks need
#   shot   the part of test that scripts/run.sh needs on a machine without a display, to
#          show the game in a virtual X server and save a screenshot of it
# Safe to run again, and beside another apt-get (it waits for the package lock); works as
# root or through sudo.
set -euo pipefail

run=(
    libqt6widgets6 libqt6help6 libqt6sql6-sqlite  # window; help book (its index is SQLite)
    qt6-wayland                                   # a native window on a Wayland desktop
    libsdl2-2.0-0                                 # sound
    fonts-dejavu-core fontconfig                  # the one font every layout is made with
)
build=(
    g++ cmake ninja-build pkg-config file dpkg-dev
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libgl-dev
    qt6-base-private-dev  # the whole-number scale per screen (Qt's high-DPI internals)
    libsdl2-dev
)
shot=(xvfb xauth xdotool imagemagick)
test=(
    libgtest-dev libgmock-dev libbenchmark-dev python3  # python3: the benchmark table
    valgrind  # the benchmarks' instruction counts (callgrind)
    # real-window tests: a virtual X server, a window manager, input and screenshots
    "${shot[@]}" x11-utils openbox
    # the same on Wayland: a real compositor (headless, or on X11 where input is needed)
    weston wmctrl
    # a screen reader's view: the accessibility bus and its client library
    at-spi2-core dbus-daemon python3-gi gir1.2-atspi-2.0
    # a real screen reader speaking (into ALSA's null device), and a clock moved by the test
    orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng libasound2 faketime
    # the settings store's fuzzer (clang's libFuzzer)
    clang libclang-rt-14-dev
    # validators of the desktop entry, the AppStream metadata and the package
    desktop-file-utils appstream lintian
    # the outside world turned hostile: a sound server to stop and restart, and its client
    # tools; a system clock stepped under the running game
    pulseaudio pulseaudio-utils faketime
)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(run build test)
packages=()
for g in "${groups[@]}"; do
    case $g in
        run) packages+=("${run[@]}") ;;
        build) packages+=("${build[@]}") ;;
        test) packages+=("${test[@]}") ;;
        shot) packages+=("${shot[@]}") ;;
        *) echo "install-deps: unknown group '$g' (run, build, test, shot)" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages of ${groups[*]} present"
    exit 0
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null; then sudo=(sudo); else
        echo "install-deps: need root or sudo to install: ${missing[*]}" >&2
        exit 1
    fi
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
lock=(-o DPkg::Lock::Timeout=600)
"${sudo[@]}" apt-get "${lock[@]}" update -qq
"${sudo[@]}" apt-get "${lock[@]}" install -y -qq --no-install-recommends "${missing[@]}"
