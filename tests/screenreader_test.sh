#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program read by a screen-reader client on a real accessibility bus: a private session
# bus with the AT-SPI bus and registry of its own, the game in Xvfb with Qt's bridge on, and the
# client of screenreader_client.py playing two rows and reading the board, the time left and the
# outcome. Everything started here is stopped at exit.
# Usage: screenreader_test.sh <path to codefuse>
set -euo pipefail

game=${1:?usage: screenreader_test.sh <path to codefuse>}
here=$(cd "$(dirname "$0")" && pwd)
skip=77

. "$here/accessibility_bus.sh"
if why=$(accessibility_missing); then
    echo "SKIP: $why"
    exit $skip
fi
# The client needs the system's Python, where python3-gi lives.
python=
for candidate in python3 /usr/bin/python3; do
    if command -v "$candidate" >/dev/null &&
        "$candidate" -c 'import gi; gi.require_version("Atspi", "2.0"); from gi.repository import Atspi' 2>/dev/null; then
        python=$candidate
        break
    fi
done
if [ -z "$python" ]; then
    echo "SKIP: python3-gi with gir1.2-atspi-2.0 is not installed (scripts/install-deps.sh test)"
    exit $skip
fi
for need in xdotool timeout; do
    if ! command -v "$need" >/dev/null; then
        echo "FAIL: '$need' is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done

. "$here/../scripts/xvfb.sh"
xvfb_session
end_session() {
    end_accessibility_bus
    xvfb_session_end
}
trap end_session EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in game launcher session; do
        if [ -s "$work/$log.log" ]; then sed "s/^/  $log: /" "$work/$log.log" >&2; fi
    done
    exit 1
}

start_xvfb "$work" || fail "Xvfb did not report a display"

# Buses of our own, so nothing of the machine's desktop is touched.
start_accessibility_bus "$work" || fail "the accessibility bus did not start"

mkdir -p "$work/config"
# Two rows, so the second ends the game; no sound.
printf '[Codefuse]\nNumberOfGuesses=2\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n' \
    >"$work/config/$(basename "$game").ini"

XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb CODEFUSE_SCALE=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    "$game" >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse$' | head -n1) ||
    fail "the game window did not appear"
[ -n "$window" ] || fail "the game window did not appear"

timeout 120 "$python" "$here/screenreader_client.py" "$game_pid" "$window" ||
    fail "the screen-reader client did not read the game as expected"

# The client pressed Exit.
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then fail "the game did not end after Exit"; fi
wait "$game_pid" || fail "the game ended with code $?"
game_pid=
echo "PASS"
