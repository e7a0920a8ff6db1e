#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a real X server: started with an argument it does not know, it notes it
# and opens its window; a click and a double click on the colour buttons put pegs in the first
# holes, and Exit ends the process with code 0.
# Usage: realwindow_test.sh <path to codefuse>
set -euo pipefail

game=${1:?usage: realwindow_test.sh <path to codefuse>}
skip=77

if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed, so the program cannot be run in a real X server"
    exit $skip
fi
. "$(dirname "$0")/../scripts/xvfb.sh"
require_tools xdotool import convert timeout
xvfb_session

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/game.log" ]; then sed 's/^/  codefuse: /' "$work/game.log" >&2; fi
    exit 1
}

start_xvfb "$work" || fail "Xvfb did not report a display"

mkdir -p "$work/config"
printf '[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n' \
    >"$work/config/$(basename "$game").ini"

XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb CODEFUSE_SCALE=1 "$game" --no-such-option \
    >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse$' | head -n1) ||
    fail "the game window did not appear"
[ -n "$window" ] || fail "the game window did not appear"
grep -q "^codefuse: ignoring '--no-such-option'" "$work/game.log" || fail "no note on the ignored argument"
eval "$(xdotool getwindowgeometry --shell "$window")"    # X and Y of the window

pixel() {  # x y in the window -> #RRGGBB of the latest screenshot
    convert "$work/shot.png" -crop "1x1+$((X + $1))+$((Y + $2))" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr a-f A-F
}
# Takes screenshots until the window shows colour at x y, for at most 20 seconds.
wait_for_pixel() {  # x y colour
    local deadline=$((SECONDS + 20))
    while :; do
        import -window root "$work/shot.png"
        [ "$(pixel "$1" "$2")" = "$3" ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Positions in the window: a dialog unit is 2 pixels. Colour button c stands at
# (13 + 16c, 188) units and is 25 x 25 pixels; the peg of hole k in row 1 at (25 + 13k, 37).
click_at() {  # x y [repeat]
    xdotool mousemove --window "$window" "$1" "$2" click --repeat "${3:-1}" --delay 60 1
}
colour_button_x() { echo $((2 * (13 + 16 * $1) + 12)); }
colour_button_y=$((2 * 188 + 12))
peg_x() { echo $((2 * (25 + 13 * $1) + 11)); }
peg_y=$((2 * 37 + 11))

# The first paint: the red colour button shows.
wait_for_pixel "$(colour_button_x 0)" "$colour_button_y" '#FF0000' || fail "the window was never painted"

expect_peg() {  # hole colour name
    wait_for_pixel "$(peg_x "$1")" "$peg_y" "$2" ||
        fail "hole $(($1 + 1)) shows $(pixel "$(peg_x "$1")" "$peg_y"), expected $3 ($2)"
}
click_at "$(colour_button_x 3)" "$colour_button_y"       # blue
expect_peg 0 '#0000FF' "a blue peg"
click_at "$(colour_button_x 1)" "$colour_button_y" 2     # yellow, double click: two pegs
expect_peg 1 '#FFFF00' "a yellow peg"
expect_peg 2 '#FFFF00' "a yellow peg"
[ "$(pixel "$(peg_x 3)" "$peg_y")" = '#C0C0C0' ] || fail "hole 4 shows $(pixel "$(peg_x 3)" "$peg_y"), expected an empty hole"

# E&xit: (188, 194) units, 46 x 12.
click_at $((2 * 188 + 46)) $((2 * 194 + 12))
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the program still runs after Exit"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the program ended with code $status"
echo "PASS: window opened, pegs placed by click and double click, Exit ended the program with code 0"
