#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and starts the game. Without a display it says so and
# saves a screenshot of the game window taken in a virtual X server instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODEFUSE_WERROR=$werror >/dev/null
cmake --build build -j "$(nproc)" --target codefuse

game=build/bin/codefuse

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$game" "$@"
fi

shot=${CODEFUSE_SCREENSHOT:-$PWD/build/codefuse-screenshot.png}
echo "run: no display found (DISPLAY and WAYLAND_DISPLAY are unset); saving a screenshot of the game window from a virtual X server instead."

. scripts/xvfb.sh
xvfb_session

# A program without a session has no runtime folder; give it a private one.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$work/runtime
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
fi

if ! start_xvfb "$work"; then
    echo "run: the virtual X server did not start" >&2
    exit 1
fi

QT_QPA_PLATFORM=xcb "$game" "$@" &
game_pid=$!
if ! timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse$' >/dev/null 2>&1; then
    echo "run: the game window did not appear" >&2
    exit 1
fi
sleep 1.5   # let the first clock tick paint
import -window root -display "$DISPLAY" "$shot"
echo "run: screenshot saved to $shot"
