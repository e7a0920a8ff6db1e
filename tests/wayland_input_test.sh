#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on weston with a seat: weston's X11 back end inside a private Xvfb (headless
# weston has no input), on its own runtime folder and socket. With both DISPLAY and
# WAYLAND_DISPLAY set it starts natively on Wayland; a click and a key place pegs; the
# Difficulty, Settings and About dialogs open as children of the game window and close with
# Escape; the maximize button of the title bar Qt draws, on the game window and on a dialog,
# leaves everything running at its size; Alt+X ends the program with status 0; and standard
# error holds nothing but the protocol trace it was asked for.
# Usage: wayland_input_test.sh <path to codefuse>
set -euo pipefail

game=${1:?usage: wayland_input_test.sh <path to codefuse>}
here=$(dirname "$0")
skip=77
for tool in weston Xvfb; do
    if ! command -v $tool >/dev/null; then
        echo "SKIP: $tool is not installed"
        [ "${CI:-}" = "true" ] && exit 1
        exit $skip
    fi
done
. "$here/../scripts/xvfb.sh"
. "$here/../scripts/weston.sh"
require_tools weston-debug xdotool import convert python3 timeout
shotcheck="python3 $here/support/shotcheck.py"

xvfb_session
WESTON_PID=
end() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    stop_weston
    xvfb_session_end
}
trap end EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/game.err" ]; then grep -v '^\[ *[0-9.]*\] ' "$work/game.err" | sed 's/^/  codefuse: /' >&2 || true; fi
    exit 1
}

# An X screen larger than weston's output, so the pointer can start outside it: weston's X11
# back end takes the pointer in only when it enters its window.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not report a display"
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
xdotool mousemove 1200 1000
start_weston "$work" --backend=x11-backend.so --width=1024 --height=768 || fail "weston did not start"

mkdir -p "$work/config"
printf '[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n' >"$work/config/codefuse.ini"
env -u QT_QPA_PLATFORM -u CODEFUSE_SCALE -u QT_SCALE_FACTOR XDG_CONFIG_HOME="$work/config" WAYLAND_DEBUG=client \
    "$game" >"$work/game.out" 2>"$work/game.err" &
game_pid=$!

# Waits for the top-level window of that title; sets X Y W H (weston's output is at 0, 0 of the
# X screen, at scale 1, so these are X pixels too).
wait_window() {  # title
    local deadline=$((SECONDS + 30)) geometry
    while :; do
        geometry=$(toplevel_geometry "$1")
        [ -n "$geometry" ] && break
        kill -0 "$game_pid" 2>/dev/null || fail "the program ended while '$1' was awaited"
        [ "$SECONDS" -lt "$deadline" ] || fail "no top-level window '$1' of io.github.codefuse.Codefuse"
        sleep 0.2
    done
    read -r X Y W H <<<"$geometry"
}
wait_gone() {  # title
    local deadline=$((SECONDS + 30))
    while [ -n "$(toplevel_geometry "$1")" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the window '$1' did not close"
        sleep 0.2
    done
}
wait_pixel() {  # x y colour
    local deadline=$((SECONDS + 20))
    while :; do
        import -window root "$work/shot.png"
        [ "$($shotcheck pixel "$work/shot.png" "$1" "$2")" = "$3" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}
count() { grep -c -- "$1" "$work/game.err" || true; }
maximize_requests() { count ' -> xdg_toplevel@[0-9]*\.set_maximized()'; }
unmaximize_requests() { count ' -> xdg_toplevel@[0-9]*\.unset_maximized()'; }

# Clicks the maximize button of the title bar Qt draws over the window at X Y W H (18 pixels wide,
# 31 pixels in from the right edge of the surface, which reaches 3 pixels past the window's
# sides), and waits until the request has gone out, been undone, and the window is back at W x H
# with the program running.
maximize_button() {  # title
    local title=$1 size="${W}x$H" asked undone deadline=$((SECONDS + 20))
    asked=$(maximize_requests)
    undone=$(unmaximize_requests)
    xdotool mousemove $((X + W + 3 - 40)) $((Y - 15)) sleep 0.2 click 1
    while :; do
        sleep 0.2
        kill -0 "$game_pid" 2>/dev/null || fail "the maximize button of '$title' ended the program"
        wait_window "$title"
        if [ "$(maximize_requests)" -gt "$asked" ] && [ "$(unmaximize_requests)" -gt "$undone" ] &&
            [ "${W}x$H" = "$size" ]; then return 0; fi
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "after the maximize button of '$title' it is ${W}x$H, with $(maximize_requests) maximize and $(unmaximize_requests) unmaximize requests"
    done
}

wait_window Codefuse
gx=$X
gy=$Y
[ "${W}x$H" = 486x424 ] || fail "the game window is ${W}x$H, expected 486x424"
grep -q 'set_app_id("io.github.codefuse.Codefuse")' "$work/game.err" || fail "no app id announced"
peg_x() { echo $((gx + 2 * (25 + 13 * $1) + 11)); }
peg_y=$((gy + 2 * 37 + 11))
wait_pixel $((gx + 2 * 13 + 12)) $((gy + 2 * 188 + 12)) '#FF0000' || fail "the window was never painted"

# A click on the blue colour button (3), then the key 2 (yellow).
xdotool mousemove $((gx + 2 * (13 + 16 * 3) + 12)) $((gy + 2 * 188 + 12)) sleep 0.2 click 1
wait_pixel "$(peg_x 0)" "$peg_y" '#0000FF' || fail "a click on the blue button placed no blue peg"
xdotool key 2
wait_pixel "$(peg_x 1)" "$peg_y" '#FFFF00' || fail "the key 2 placed no yellow peg"

# Each dialog, from its button's Alt key: a child of the game window, closed by Escape.
for dialog in "d Difficulty" "s Settings" "a About Codefuse"; do
    read -r key title <<<"$dialog"
    parents=$(count '.set_parent(xdg_toplevel@')
    # The keyboard to the game window (a click on the "Time" box, which does nothing).
    xdotool mousemove $((gx + 300)) $((gy + 200)) sleep 0.2 click 1 sleep 0.2 key "alt+$key"
    wait_window "$title"
    [ "$(count '.set_parent(xdg_toplevel@')" -gt "$parents" ] || fail "'$title' did not open as a child window"
    if [ "$title" = Settings ]; then
        maximize_button "$title"
        xdotool mousemove $((X + 20)) $((Y + 20)) sleep 0.2 click 1  # the keyboard back on it
    fi
    xdotool key Escape
    wait_gone "$title"
    echo "ok: '$title' opened as a child window and closed with Escape"
done

# The game window's maximize button.
wait_window Codefuse
maximize_button Codefuse
gx=$X
gy=$Y
wait_pixel "$(peg_x 1)" "$peg_y" '#FFFF00' || fail "the game lost its pegs after the maximize button"
# A double click on the title: the window stays as it is.
xdotool mousemove $((gx + 150)) $((gy - 15)) sleep 0.2 click --repeat 2 --delay 80 1 sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "a double click on the title ended the program"
wait_window Codefuse
[ "${W}x$H" = 486x424 ] || fail "after a double click on the title the window is ${W}x$H"
echo "ok: the maximize button and a double click on the title leave the game running at 486x424"

# E&xit by its Alt key.
xdotool mousemove $((gx + 300)) $((gy + 200)) sleep 0.2 click 1 key alt+x
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program still runs after Alt+X"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
if grep -v '^\[ *[0-9.]*\] ' "$work/game.err" | grep -q .; then fail "standard error is not clean"; fi
echo "PASS: native on weston with a seat: pegs by click and key, dialogs as children, maximize harmless, exit 0, clean stderr"
