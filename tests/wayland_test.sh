#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on a real Wayland compositor (weston, headless, with its own runtime folder and
# socket), with nothing set but the compositor's socket: it starts natively with its app id, and
# at output scales 1 and 2, with and without CODEFUSE_SCALE, its window is 486k x 424k device
# pixels for the whole scale k it must have, every art pixel and frame line of the scale-1 window
# an exact k x k block, the title bar the program draws itself (weston draws none) k times its
# scale-1 height with the whole title and only a close button, crisp, and nothing on standard
# error but the protocol trace it was asked for.
# Usage: wayland_test.sh <path to codefuse>
set -euo pipefail

game=${1:?usage: wayland_test.sh <path to codefuse>}
here=$(dirname "$0")
skip=77
if ! command -v weston >/dev/null; then
    echo "SKIP: weston is not installed, so the program cannot be run on a Wayland compositor"
    [ "${CI:-}" = "true" ] && exit 1
    exit $skip
fi
. "$here/../scripts/xvfb.sh"  # require_tools
. "$here/../scripts/weston.sh"
require_tools weston-screenshooter weston-debug convert identify python3 timeout
shotcheck="python3 $here/support/shotcheck.py"

work=$(mktemp -d)
game_pid=
WESTON_PID=
cleanup() {
    if [ -n "$game_pid" ]; then kill "$game_pid" 2>/dev/null || true; fi
    stop_weston
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/game.err" ]; then grep -v '^\[ *[0-9.]*\] ' "$work/game.err" | sed 's/^/  codefuse: /' >&2 || true; fi
    exit 1
}

mkdir -p "$work/config"
printf '[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n' >"$work/config/codefuse.ini"

# Scale-1 pixels of the window that hold no text: the colour buttons with the bottom-left corner
# of the "Control Panel" frame, and the two column headers.
areas=("0 360 240 64" "160 30 60 30")
# The program's own title bar above the client area: its close button and the bar's right end.
bar_areas=("468 -18 18 18")
# Colour button 0 (red) at (13, 188) dialog units: its disc's centre in scale-1 pixels.
red_x=38
red_y=388

# output scale, CODEFUSE_SCALE (- for unset), whole scale expected
cases=("1 - 1" "2 - 2" "2 1 1" "2 2 2" "1 2 2")
for c in "${cases[@]}"; do
    read -r output forced k <<<"$c"
    name="output scale $output, CODEFUSE_SCALE ${forced/-/unset}"
    start_weston "$work/w$output$forced" --backend=headless-backend.so --width=1280 --height=1024 \
        --scale="$output" || fail "$name: weston did not start (see its log)"

    scale_env=()
    [ "$forced" = - ] || scale_env=(CODEFUSE_SCALE="$forced")
    env -u DISPLAY -u QT_QPA_PLATFORM -u CODEFUSE_SCALE -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS \
        XDG_CONFIG_HOME="$work/config" WAYLAND_DEBUG=client "${scale_env[@]}" "$game" \
        >"$work/game.out" 2>"$work/game.err" &
    game_pid=$!

    geometry=
    deadline=$((SECONDS + 30))
    until geometry=$(toplevel_geometry Codefuse $((18 * k / output))) && [ -n "$geometry" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "$name: the program ended before its window showed"
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: no top-level window 'Codefuse' of io.github.codefuse.Codefuse"
        sleep 0.2
    done
    read -r x y w h <<<"$geometry"
    # Device pixels: the compositor's logical pixels times the output's scale.
    [ "$((w * output))x$((h * output))" = "$((486 * k))x$((424 * k))" ] ||
        fail "$name: the window is $((w * output))x$((h * output)) device pixels, expected $((486 * k))x$((424 * k))"
    grep -q 'set_app_id("io.github.codefuse.Codefuse")' "$work/game.err" || fail "$name: no app id announced"
    grep -q 'wl_display@1.get_registry' "$work/game.err" || fail "$name: not a native Wayland client"
    if [ "$output" -gt 1 ]; then
        grep -q "set_buffer_scale($output)" "$work/game.err" || fail "$name: buffers not at the output's scale $output"
    fi

    # Screenshots until the window has painted its colour buttons.
    sx=$((x * output))
    sy=$((y * output))
    deadline=$((SECONDS + 30))
    while :; do
        screenshot "$work/shot.png" || fail "$name: weston-screenshooter failed"
        [ "$($shotcheck pixel "$work/shot.png" $((sx + k * red_x)) $((sy + k * red_y)))" = '#FF0000' ] && break
        [ "$SECONDS" -lt "$deadline" ] || fail "$name: the window was never painted"
        sleep 0.2
    done
    if [ "$k" -eq 1 ] && [ "$output" -eq 1 ]; then
        cp "$work/shot.png" "$work/ref.png"
        rx=$sx
        ry=$sy
    fi
    bar=$($shotcheck titlebar "$work/shot.png" "$sx" "$sy" $((486 * k)) "$k" Codefuse) ||
        fail "$name: the title bar: $bar"
    for area in "${areas[@]}" "${bar_areas[@]}"; do
        # shellcheck disable=SC2086
        out=$($shotcheck blocks "$work/ref.png" "$rx" "$ry" "$work/shot.png" "$sx" "$sy" "$k" $area) ||
            fail "$name: the area $area is not the scale-1 window in ${k}x$k blocks: $out"
    done

    if grep -v '^\[ *[0-9.]*\] ' "$work/game.err" | grep -q .; then fail "$name: standard error is not clean"; fi
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    stop_weston
    echo "ok: $name: native, ${w}x$h logical = $((486 * k))x$((424 * k)) device pixels, crisp ${k}x$k blocks, $bar, clean stderr"
done
echo "PASS: native Wayland starts at every output scale and CODEFUSE_SCALE, whole and crisp, with the program's own title bar"
