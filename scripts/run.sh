#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what playing and building need, builds the game without its tests, and starts it.
# Without a display it says so and saves a screenshot of the game window taken in a virtual X
# server instead; only then does it also install that server and the screenshot tools.
set -euo pipefail
cd "$(dirname "$0")/.."

display=${DISPLAY:-}${WAYLAND_DISPLAY:-}
if [ -n "$display" ]; then
    scripts/install-deps.sh run build
else
    scripts/install-deps.sh run build shot
fi

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODEFUSE_BUILD_TESTS=OFF \
    -DCODEFUSE_WERROR=$werror >/dev/null
cmake --build build-run -j "$(nproc)" --target codefuse

game=build-run/bin/codefuse

if [ -n "$display" ]; then
    exec "$game" "$@"
fi

shot=${CODEFUSE_SCREENSHOT:-$PWD/build-run/codefuse-screenshot.png}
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
if ! window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse$' 2>/dev/null | head -n1) ||
    [ -z "$window" ]; then
    echo "run: the game window did not appear" >&2
    exit 1
fi
sleep 1.5   # let the first clock tick paint
import -window "$window" -display "$DISPLAY" "$shot"
echo "run: screenshot saved to $shot"
