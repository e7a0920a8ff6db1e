#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on weston with a seat: weston's X11 back end inside a private Xvfb (headless
# weston has no input), on its own runtime folder and socket. With both DISPLAY and
# WAYLAND_DISPLAY set it starts natively on Wayland; a click and a key place pegs; weston draws
# no title bars, so the game window and the Difficulty, Settings and About dialogs each have the
# program's own, with the whole title and a close button only; the dialogs open as children of
# the game window and close with Escape or that close button; a drag on a bar moves its window,
# a double click on it changes nothing, and weston's maximize and full-screen keys and its resize
# binding leave everything running at its size; a message box has the same bar; the game
# window's close button ends the program with status 0; and standard error holds nothing but the
# protocol trace it was asked for.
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
start_xvfb "$work" 1280x1024x24 || fail "Xvfb did not report a display"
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

# Where the program's own title bar puts its close button: 8 pixels in from the right of the
# window at X Y W H, 9 above the client area.
close_button() {  # title
    xdotool mousemove $((X + W - 10)) $((Y - 9)) sleep 0.2 click 1
}

# The bar of the window at X Y W H holds the whole title and one close button (from an X
# screenshot: weston's output is at 0, 0 of the X screen, at scale 1), once the window is drawn.
check_bar() {  # title
    local out deadline=$((SECONDS + 20))
    until import -window root "$work/bar.png" && out=$($shotcheck titlebar "$work/bar.png" "$X" "$Y" "$W" 1 "$1"); do
        [ "$SECONDS" -lt "$deadline" ] || fail "the title bar of '$1': $out"
        sleep 0.2
    done
    echo "ok: '$1': $out"
}

# The number of the xdg_toplevel of the window of that title, from the protocol trace.
toplevel_id() {  # title
    grep -o "xdg_toplevel@[0-9]*\.set_title(\"$1\")" "$work/game.err" | tail -n1 | sed 's/^xdg_toplevel@\([0-9]*\).*/\1/'
}
# Whether the compositor has configured toplevel ID again since the program last asked to leave
# STATE: its answer. Without one weston keeps the window in the large state and ends the
# connection at the next frame of the window's own size.
answered() {  # id state
    awk -v req=" -> xdg_toplevel@$1.unset_$2()" -v ev="] xdg_toplevel@$1.configure(" '
        index($0, req) { asked = 1; got = 0; next }
        asked && index($0, ev) { got = 1 }
        END { exit !(asked && got) }' "$work/game.err"
}

# Weston's own key for maximize (Super+Shift+M) or full screen (Super+Shift+F) on the window
# with the keyboard: the compositor's state is undone (asked for and answered), and the window is
# back at W x H, at its place, with the program running.
compositor_key() {  # title key state
    local title=$1 key=$2 state=$3 was="$X $Y ${W}x$H" undone id deadline=$((SECONDS + 20))
    undone=$(count " -> xdg_toplevel@[0-9]*\.unset_$state()")
    id=$(toplevel_id "$title")
    [ -n "$id" ] || fail "no xdg_toplevel titled '$title' in the protocol trace"
    xdotool key "$key"
    while :; do
        sleep 0.2
        kill -0 "$game_pid" 2>/dev/null || fail "$key on '$title' ended the program"
        wait_window "$title"
        if [ "$(count " -> xdg_toplevel@[0-9]*\.unset_$state()")" -gt "$undone" ] && answered "$id" "$state" &&
            [ "$X $Y ${W}x$H" = "$was" ]; then
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] ||
            fail "after $key on '$title' it is at $X $Y ${W}x$H (was $was), with $(count " -> xdg_toplevel@[0-9]*\.unset_$state()") unset_$state requests, $(answered "$id" "$state" && echo answered || echo 'none answered')"
    done
}

# Configures of toplevel ID that carry a size (a maximize, full screen or resize of weston's).
sized_configures() {  # id
    count "] xdg_toplevel@$1\.configure([1-9]"
}

# Weston's resize binding: Super and a right-button drag from the lower right of the window.
# Weston asks for a larger size with the normal state (it bounds only the width by the maximum it
# was told); the window keeps its own, which the caller checks once it has drawn again.
resize_drag() {  # title
    local title=$1 id before deadline=$((SECONDS + 20))
    id=$(toplevel_id "$title")
    before=$(sized_configures "$id")
    xdotool mousemove $((X + W - 20)) $((Y + H - 20)) sleep 0.2 keydown super sleep 0.1 mousedown 3 sleep 0.2 \
        mousemove $((X + W)) $((Y + H + 20)) sleep 0.2 mousemove $((X + W + 20)) $((Y + H + 80)) sleep 0.3 \
        mouseup 3 sleep 0.1 keyup super
    until [ "$(sized_configures "$id")" -gt "$before" ]; do
        kill -0 "$game_pid" 2>/dev/null || fail "weston's resize binding on '$title' ended the program"
        [ "$SECONDS" -lt "$deadline" ] || fail "weston's resize binding on '$title' asked for no size"
        sleep 0.2
    done
}

# A drag on the bar by 60, 40 moves the window by as much; a double click on it then leaves its
# place, size and state as they are.
drag_and_double_click() {  # title
    local title=$1 x0=$X y0=$Y size="${W}x$H" asked deadline=$((SECONDS + 20))
    xdotool mousemove $((X + 100)) $((Y - 9)) sleep 0.2 mousedown 1 sleep 0.2 mousemove $((X + 130)) $((Y + 11)) \
        sleep 0.2 mousemove $((X + 160)) $((Y + 31)) sleep 0.2 mouseup 1
    while :; do
        wait_window "$title"
        [ "$X $Y ${W}x$H" = "$((x0 + 60)) $((y0 + 40)) $size" ] && break
        [ "$SECONDS" -lt "$deadline" ] || fail "a drag on the bar of '$title' by 60, 40 left it at $X $Y ${W}x$H (was $x0 $y0 $size)"
        sleep 0.2
    done
    echo "ok: '$title': a drag on its bar moved it from $x0 $y0 to $X $Y"
    asked=$(count ' -> xdg_toplevel@[0-9]*\.set_\(maximized\|fullscreen\)')
    xdotool mousemove $((X + 100)) $((Y - 9)) sleep 0.2 click --repeat 2 --delay 80 1 sleep 1
    kill -0 "$game_pid" 2>/dev/null || fail "a double click on the bar of '$title' ended the program"
    wait_window "$title"
    [ "$X $Y ${W}x$H" = "$((x0 + 60)) $((y0 + 40)) $size" ] ||
        fail "after a double click on the bar of '$title' it is at $X $Y ${W}x$H"
    [ "$(count ' -> xdg_toplevel@[0-9]*\.set_\(maximized\|fullscreen\)')" -eq "$asked" ] ||
        fail "a double click on the bar of '$title' asked for a larger state"
    echo "ok: '$title': a double click on its bar changed nothing"
}

wait_window Codefuse
gx=$X
gy=$Y
[ "${W}x$H" = 486x424 ] || fail "the game window is ${W}x$H, expected 486x424"
grep -q 'set_app_id("io.github.codefuse.Codefuse")' "$work/game.err" || fail "no app id announced"
grep -q 'zxdg_decoration_manager_v1' "$work/game.err" && fail "weston offered a decoration manager: the test needs one without"
peg_x() { echo $((gx + 2 * (25 + 13 * $1) + 11)); }
peg_y=$((gy + 2 * 37 + 11))
wait_pixel $((gx + 2 * 13 + 12)) $((gy + 2 * 188 + 12)) '#FF0000' || fail "the window was never painted"

# A click on the blue colour button (3), then the key 2 (yellow).
xdotool mousemove $((gx + 2 * (13 + 16 * 3) + 12)) $((gy + 2 * 188 + 12)) sleep 0.2 click 1
wait_pixel "$(peg_x 0)" "$peg_y" '#0000FF' || fail "a click on the blue button placed no blue peg"
xdotool key 2
wait_pixel "$(peg_x 1)" "$peg_y" '#FFFF00' || fail "the key 2 placed no yellow peg"
check_bar Codefuse

# Each dialog, from its button's Alt key: a child of the game window with the program's bar,
# closed by its close button or by Escape.
for dialog in "d close Difficulty" "s Escape Settings" "a close About Codefuse"; do
    read -r key how title <<<"$dialog"
    parents=$(count '.set_parent(xdg_toplevel@')
    # The keyboard to the game window (a click on the "Time" box, which does nothing).
    xdotool mousemove $((gx + 300)) $((gy + 200)) sleep 0.2 click 1 sleep 0.2 key "alt+$key"
    wait_window "$title"
    [ "$(count '.set_parent(xdg_toplevel@')" -gt "$parents" ] || fail "'$title' did not open as a child window"
    check_bar "$title"
    if [ "$title" = Settings ]; then
        drag_and_double_click "$title"
        compositor_key "$title" super+shift+m maximized
        xdotool mousemove $((X + 20)) $((Y + 20)) sleep 0.2 click 1  # the keyboard back on it
    fi
    if [ "$how" = close ]; then close_button "$title"; how="its close button"; else xdotool key Escape; fi
    wait_gone "$title"
    echo "ok: '$title' opened as a child window and closed with $how"
done

# The game window: a drag and a double click on its bar, weston's maximize and full-screen keys
# and its resize binding, with the game kept as it was.
wait_window Codefuse
drag_and_double_click Codefuse
gx=$X
gy=$Y
peg_y=$((gy + 2 * 37 + 11))
xdotool mousemove $((gx + 300)) $((gy + 200)) sleep 0.2 click 1
compositor_key Codefuse super+shift+m maximized
resize_drag Codefuse
# The game draws on after the compositor's maximize alone and its resize, at its own size: the
# key 4 places a blue peg.
xdotool key 4
wait_pixel "$(peg_x 2)" "$peg_y" '#0000FF' || fail "the key 4 placed no blue peg after weston's maximize key and resize"
wait_window Codefuse
[ "$X $Y ${W}x$H" = "$gx $gy 486x424" ] || fail "after weston's resize binding the game window is at $X $Y ${W}x$H (was $gx $gy 486x424)"
compositor_key Codefuse super+shift+f fullscreen
wait_pixel "$(peg_x 1)" "$peg_y" '#FFFF00' || fail "the game lost its pegs after weston's maximize and full-screen keys"
echo "ok: weston's maximize and full-screen keys and its resize binding leave the game running at 486x424"

# A message box has the bar too: settings that cannot be written (a folder in the file's place)
# are reported in one once the Settings dialog is confirmed and gone; its close button answers it.
rm -f "$work/config/codefuse.ini"
mkdir "$work/config/codefuse.ini"
xdotool mousemove $((gx + 300)) $((gy + 200)) sleep 0.2 click 1 sleep 0.2 key alt+s
wait_window Settings
xdotool key Return
wait_window codefuse
check_bar codefuse
close_button codefuse
wait_gone codefuse
echo "ok: the message box had the program's bar and closed with its close button"
wait_gone Settings
rmdir "$work/config/codefuse.ini"
printf '[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n' >"$work/config/codefuse.ini"

# The game window's close button ends the program as its Exit button does.
wait_window Codefuse
close_button Codefuse
closed=$SECONDS
while kill -0 "$game_pid" 2>/dev/null; do
    if [ $((SECONDS - closed)) -ge 30 ]; then
        # Where it is stuck, for the report.
        if command -v gdb >/dev/null; then gdb -p "$game_pid" -batch -ex "thread apply all bt" 2>/dev/null | grep '^#' >&2; fi
        fail "the program still runs 30 s after the close button of its window"
    fi
    sleep 0.1
done
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the program ended with status $status"
if grep -v '^\[ *[0-9.]*\] ' "$work/game.err" | grep -q .; then fail "standard error is not clean"; fi
echo "PASS: native on weston with a seat: pegs by click and key, the program's own title bars, dialogs as children, maximize harmless, exit 0, clean stderr"
