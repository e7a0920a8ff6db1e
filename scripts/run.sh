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

fd_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fd_file" 2>/dev/null &
xvfb=$!
game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -f "$fd_file"
}
trap cleanup EXIT

for _ in $(seq 100); do
    [ -s "$fd_file" ] && break
    sleep 0.1
done
if [ ! -s "$fd_file" ]; then
    echo "run: the virtual X server did not start" >&2
    exit 1
fi
export DISPLAY=":$(head -n1 "$fd_file")"

QT_QPA_PLATFORM=xcb "$game" "$@" &
game_pid=$!
if ! timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse$' >/dev/null 2>&1; then
    echo "run: the game window did not appear" >&2
    exit 1
fi
sleep 1.5   # let the first clock tick paint
import -window root -display "$DISPLAY" "$shot"
echo "run: screenshot saved to $shot"
