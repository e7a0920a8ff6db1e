#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on X11 (a private Xvfb with a window manager) at each way a desktop sets a
# scale: QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS (as KDE sets it), Xft.dpi with Qt's rounding
# turned off, and CODEFUSE_SCALE over them. The window must be 486k x 424k pixels for the whole
# scale k the factor rounds to, every art pixel and frame line of the scale-1 window an exact
# k x k block, with nothing on standard error. A maximize request from the window manager (its
# title bar double-clicked, and _NET_WM_STATE from another program), and full screen, which the
# window manager does apply to a fixed-size window, leave it running at its size.
# Usage: scales_x11_test.sh <path to codefuse>
set -euo pipefail

game=${1:?usage: scales_x11_test.sh <path to codefuse>}
here=$(dirname "$0")
skip=77
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed"
    [ "${CI:-}" = "true" ] && exit 1
    exit $skip
fi
. "$here/../scripts/xvfb.sh"
require_tools xdotool xwininfo import convert identify xprop wmctrl openbox python3 timeout
shotcheck="python3 $here/support/shotcheck.py"
xvfb_session
wm_pid=
end() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    xvfb_session_end
}
trap end EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/game.err" ]; then sed 's/^/  codefuse: /' "$work/game.err" >&2; fi
    exit 1
}

# A screen large enough for the window at scale 2.
start_xvfb "$work" 1280x1024x24 || fail "Xvfb did not report a display"
openbox --config-file /dev/null >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "the window manager did not start"

mkdir -p "$work/config" && mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
printf '[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n' >"$work/config/codefuse.ini"

areas=("0 360 240 64" "160 30 60 30")  # see wayland_test.sh: art and frames, no text
red_x=38
red_y=388

# Starts the game with the given environment words; sets window, X, Y, WIDTH, HEIGHT.
start_game() {
    env -u CODEFUSE_SCALE -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u QT_SCALE_FACTOR_ROUNDING_POLICY \
        -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/config" "$@" "$game" \
        >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!
    local deadline=$((SECONDS + 30))
    while :; do
        window=$(xdotool search --onlyvisible --name '^Codefuse$' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && window_geometry 2>/dev/null && break
        kill -0 "$game_pid" 2>/dev/null || fail "$name: the program ended before its window showed"
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: the game window did not appear"
        sleep 0.1
    done
}

# X, Y, WIDTH, HEIGHT of the window's inside on the screen (xwininfo's absolute position is the
# inside's, where the window manager's frame has moved it).
window_geometry() {
    local info
    info=$(xwininfo -id "$window") || return 1
    X=$(awk '/Absolute upper-left X/ { print $NF }' <<<"$info")
    Y=$(awk '/Absolute upper-left Y/ { print $NF }' <<<"$info")
    WIDTH=$(awk '/^ *Width:/ { print $NF }' <<<"$info")
    HEIGHT=$(awk '/^ *Height:/ { print $NF }' <<<"$info")
}

# Screenshots until the window shows its red colour button at scale k.
wait_painted() {
    local deadline=$((SECONDS + 20))
    while :; do
        import -window root "$work/shot.png"
        [ "$($shotcheck pixel "$work/shot.png" $((X + k * red_x)) $((Y + k * red_y)))" = '#FF0000' ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Ends the game and waits until the server has taken its window away, so that the next search
# cannot find the old one.
stop_game() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    local deadline=$((SECONDS + 20))
    while [ -n "$(xdotool search --name '^Codefuse$' 2>/dev/null)" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: the window outlived the program"
        sleep 0.1
    done
}

# Sends a maximize request the way "how", then waits until the window is back (or stayed) in
# the normal state at its size, the game still running.
maximize_request() {  # how
    case $1 in
        wmctrl) wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz ;;
        fullscreen) wmctrl -i -r "$window" -b add,fullscreen ;;  # applied by the window manager
        title) xdotool mousemove $((X + 60)) $((Y - 8)) click --repeat 2 --delay 80 1 ;;
    esac
    local deadline=$((SECONDS + 20)) state geometry
    while :; do
        sleep 0.3
        kill -0 "$game_pid" 2>/dev/null || fail "$name: the program ended after a maximize request ($1)"
        state=$(xprop -id "$window" _NET_WM_STATE)
        window_geometry || fail "$name: the window went away after a maximize request ($1)"
        geometry="${WIDTH}x$HEIGHT"
        if [[ $state != *MAXIMIZED* ]] && [ "$geometry" = "$((486 * k))x$((424 * k))" ]; then
            wait_painted || fail "$name: not painted after a maximize request ($1)"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: after a maximize request ($1) the window is $geometry, $state"
    done
}

# name | environment words | whole scale expected | maximize requests
cases=(
    "scale 1|-|1|wmctrl title fullscreen"
    "QT_SCALE_FACTOR=1.25|QT_SCALE_FACTOR=1.25|1|"
    "QT_SCALE_FACTOR=1.5|QT_SCALE_FACTOR=1.5|2|wmctrl title fullscreen"
    "QT_SCREEN_SCALE_FACTORS=1.5|QT_SCREEN_SCALE_FACTORS=1.5|2|"
    "Xft.dpi 144, no rounding|QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough XFT_DPI=144|2|"
    "Xft.dpi 120, no rounding|QT_SCALE_FACTOR_ROUNDING_POLICY=PassThrough XFT_DPI=120|1|"
    "QT_SCALE_FACTOR=2|QT_SCALE_FACTOR=2|2|"
    "CODEFUSE_SCALE=1 over QT_SCALE_FACTOR=2|QT_SCALE_FACTOR=2 CODEFUSE_SCALE=1|1|"
)
for c in "${cases[@]}"; do
    IFS='|' read -r name words k requests <<<"$c"
    environment=()
    xprop -root -remove RESOURCE_MANAGER 2>/dev/null || true
    for word in $words; do
        case $word in
            -) ;;
            XFT_DPI=*) xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	${word#XFT_DPI=}" ;;
            *) environment+=("$word") ;;
        esac
    done
    start_game "${environment[@]}"
    [ "${WIDTH}x$HEIGHT" = "$((486 * k))x$((424 * k))" ] ||
        fail "$name: the window is ${WIDTH}x$HEIGHT, expected $((486 * k))x$((424 * k))"
    wait_painted || fail "$name: the window was never painted"
    if [ "$k" -eq 1 ] && [ ! -e "$work/ref.png" ]; then
        cp "$work/shot.png" "$work/ref.png"
        rx=$X
        ry=$Y
    fi
    for area in "${areas[@]}"; do
        # shellcheck disable=SC2086
        out=$($shotcheck blocks "$work/ref.png" "$rx" "$ry" "$work/shot.png" "$X" "$Y" "$k" $area) ||
            fail "$name: the area $area is not the scale-1 window in ${k}x$k blocks: $out"
    done
    for how in $requests; do
        maximize_request "$how"
    done
    [ -s "$work/game.err" ] && fail "$name: standard error is not clean"
    stop_game
    echo "ok: $name: ${WIDTH}x$HEIGHT, crisp ${k}x$k blocks, frames whole${requests:+, maximize requests ($requests) undone}"
done
echo "PASS: every X11 scale drawn whole and crisp; maximize requests leave the game at its size"
