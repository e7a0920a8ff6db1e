#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed program as a player meets it, in a virtual X server with a real window manager
# (openbox): started from its desktop entry's Exec line, its window gets a frame, the class its
# desktop entry names and an icon of several sizes; F1 shows the help book in its own styles;
# a row can be played; the close button on the frame ends it with code 0 and the settings file
# is left as it was. Sounds are played to SDL's disk driver, so finding them shows as data.
#
# Usage: installed_test.sh prefix <build folder>   install with `cmake --install` into a
#                                                   fresh prefix, move it, and run it there
#        installed_test.sh deb <build folder> [.deb]
#                                                   make the .deb with cpack (or take the one
#                                                   given), install it with dpkg, run it, and
#                                                   remove it again; skipped unless root with
#                                                   dpkg free and the game not installed already
set -euo pipefail

mode=${1:?usage: installed_test.sh prefix|deb <build folder>}
build=$(cd "${2:?usage: installed_test.sh prefix|deb <build folder>}" && pwd)
skip=77
app_id=io.github.codefuse.Codefuse

skip_because() {
    echo "SKIP: $*"
    exit $skip
}

for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || skip_because "'$tool' is not installed"
done
. "$(dirname "$0")/../scripts/xvfb.sh"
. "$(dirname "$0")/../scripts/weston.sh"
require_tools xdotool xprop xwininfo import convert timeout weston weston-debug
xvfb_session
wm_pid=
deb_installed=
WESTON_PID=
end() {
    if [ -n "$wm_pid" ]; then kill "$wm_pid" 2>/dev/null || true; fi
    stop_weston
    if [ -n "$deb_installed" ]; then dpkg -r codefuse >/dev/null 2>&1 || true; fi
    xvfb_session_end
}
trap end EXIT

fail() {
    echo "FAIL: $*" >&2
    if [ -s "$work/game.log" ]; then sed 's/^/  codefuse: /' "$work/game.log" >&2; fi
    exit 1
}

# Polls a command until it succeeds or the deadline (in tenths of a second) passes.
wait_for() {  # tenths command...
    local n=$1
    shift
    for _ in $(seq "$n"); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    "$@"
}

# ---- Install ----------------------------------------------------------------------------
case $mode in
prefix)
    cmake --install "$build" --prefix "$work/staged" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "cmake --install failed"; }
    # The installed tree must keep working after it has been moved as a whole.
    mv "$work/staged" "$work/moved"
    root=$work/moved
    ;;
deb)
    [ "$(id -u)" -eq 0 ] || skip_because "installing the package needs root"
    command -v dpkg >/dev/null && command -v cpack >/dev/null || skip_because "no dpkg or cpack"
    if dpkg-query -W -f='${Status}' codefuse 2>/dev/null | grep -q 'ok installed'; then
        skip_because "a codefuse package is installed already; not replacing it"
    fi
    deb=${3:-}
    if [ -z "$deb" ]; then
        (cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/deb") >"$work/cpack.log" 2>&1 ||
            { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
        deb=$(ls "$work"/deb/codefuse_*.deb)
    fi
    dpkg-deb -f "$deb" Depends | grep -q 'libqt6sql6-sqlite' || fail "the package does not depend on the help engine's SQLite driver"
    dpkg-deb -f "$deb" Depends | grep -q 'qt6-wayland' || fail "the package does not bring Qt's Wayland platform plugin"
    if ! dpkg -i "$deb" >"$work/dpkg.log" 2>&1; then
        grep -qi 'lock' "$work/dpkg.log" && skip_because "dpkg is busy: $(head -n1 "$work/dpkg.log")"
        cat "$work/dpkg.log" >&2
        fail "dpkg -i failed"
    fi
    deb_installed=1
    dpkg -L codefuse >"$work/files"
    root=/usr
    ;;
*) fail "unknown mode '$mode'" ;;
esac

desktop=$root/share/applications/$app_id.desktop
[ -f "$desktop" ] || fail "no desktop entry at $desktop"
for n in 16 22 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${n}x$n/apps/$app_id.png
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${n}x$n" ] || fail "no ${n}x$n icon at $icon"
done
[ -f "$root/share/doc/codefuse/copyright" ] || fail "no copyright file"
[ -f "$root/share/man/man6/codefuse.6.gz" ] || fail "no manual page"
program=$(find "$root/bin" "$root/games" -name codefuse -type f 2>/dev/null | head -n1 || true)
[ -n "$program" ] || fail "no program under $root"
if readelf -d "$program" 2>/dev/null | grep -q 'R\(UN\)\?PATH'; then
    fail "the installed program carries a library search path: $(readelf -d "$program" | grep PATH)"
fi

# The desktop entry's command, run as a launcher would: by name, through PATH.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -n1)
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
export PATH="$(dirname "$program"):$PATH"

# Without any display, the two options still answer.
version=$(env -u DISPLAY -u WAYLAND_DISPLAY $exec_line --version) || fail "--version failed without a display"
[[ $version == "codefuse "* ]] || fail "--version printed '$version'"
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY $exec_line --help) || fail "--help failed without a display"
[[ $usage == "Usage: codefuse"* ]] || fail "--help printed '$usage'"

# ---- A Wayland desktop ------------------------------------------------------------------
# Started as a launcher would on a Wayland session, with nothing set but the compositor's
# socket: a native window with the app id of the desktop entry. In a subshell, so that the
# compositor's runtime folder and socket stay its own.
(
    start_weston "$work/wayland" --backend=headless-backend.so --width=1024 --height=768 ||
        fail "weston did not start"
    env -u DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME="$work/wayland" XDG_SESSION_TYPE=wayland \
        $exec_line >"$work/game.log" 2>&1 &
    game_pid=$!
    native() { scene_graph | grep -q "role xdg_toplevel.*top-level window 'Codefuse' of $app_id"; }
    wait_for 300 native || { kill "$game_pid"; stop_weston; fail "no native Wayland window of $app_id"; }
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    stop_weston
    if [ -s "$work/game.log" ]; then fail "standard error on Wayland is not clean"; fi
) || exit 1

# ---- A desktop ----------------------------------------------------------------------------
start_xvfb "$work" || fail "Xvfb did not report a display"
XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 100 wm_ready || fail "openbox did not start"

mkdir -p "$work/config" "$work/runtime"
chmod 0700 "$work/runtime"
settings="$work/config/codefuse.ini"
printf '[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=1\nTimeLimit=15\n' >"$settings"
cp "$settings" "$work/settings.before"

XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb CODEFUSE_SCALE=1 \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw" \
    $exec_line >"$work/game.log" 2>&1 &
game_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse$' | head -n1) ||
    fail "the game window did not appear"

# A frame from the window manager: openbox reports its edges once it has reparented the window.
frame_top() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *[0-9]*, *[0-9]*, *\([0-9]*\), *[0-9]*$/\1/p'; }
has_frame() { [ "$(frame_top)" -gt 0 ] 2>/dev/null; }
wait_for 100 has_frame || fail "the game window got no frame"

# The class desktops tie the window to its entry by.
class=$(xprop -id "$window" WM_CLASS | sed 's/.*= //')
[ "$class" = '"codefuse", "codefuse"' ] || fail "WM_CLASS is $class"
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ "\"$startup_class\"" = "$(echo "$class" | cut -d, -f1)" ] || fail "StartupWMClass '$startup_class' does not match WM_CLASS $class"

# The icon, at several sizes.
xprop -id "$window" _NET_WM_ICON >"$work/icon" 2>&1
for n in 16 32 48; do
    grep -q "Icon ($n x $n)" "$work/icon" || fail "the window icon has no ${n}x$n picture: $(grep -o 'Icon ([0-9]* x [0-9]*)' "$work/icon" | tr '\n' ' ')"
done

# The start-up sound was found and played.
audio_played() { [ "$(stat -c %s "$work/audio.raw" 2>/dev/null || echo 0)" -gt 0 ]; }
wait_for 100 audio_played || fail "no sound was played (the sound files were not found?)"

# ---- Help -------------------------------------------------------------------------------
# Keys go to the window with the input focus: make it the game's before each key press.
focus_on() {  # window
    xdotool windowactivate "$1" >/dev/null 2>&1 || true
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$(($1))" ]
}
wait_for 100 focus_on "$window" || fail "the game window never got the input focus"
xdotool key F1
help=$(timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse Help$' | head -n1) ||
    fail "F1 opened no help window"
[ -n "$help" ] || fail "F1 opened no help window"
# The start page's heading in the book's dark red (style.css), not the default black.
heading_shown() {
    import -window "$help" "$work/help.png" 2>/dev/null &&
        [ "$(convert "$work/help.png" -fuzz 8% -fill white -opaque '#800000' -fill black +opaque white \
            -format '%[fx:int(mean*w*h)]' info: 2>/dev/null || echo 0)" -gt 20 ]
}
wait_for 100 heading_shown || fail "the help page shows no heading in the style sheet's colour"

# ---- A row --------------------------------------------------------------------------------
# The help window may cover the board, and clicks and screenshots go to whatever is on top.
xdotool windowminimize --sync "$help"
wait_for 100 focus_on "$window" || fail "the game window did not get the input focus back"
# Positions in the window: a dialog unit is 2 pixels. Colour button c stands at
# (13 + 16c, 188) units and is 25 x 25 pixels; the peg of hole k in row 1 at (25 + 13k, 37).
expected=('#FF0000' '#FFFF00' '#00FF00' '#0000FF')
hole() {  # k -> the colour hole k of row 1 shows
    convert "$work/game.png" -crop "1x1+$((2 * (25 + 13 * $1) + 11))+$((2 * 37 + 11))" -depth 8 txt:- |
        grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr a-f A-F
}
row=
row_shows() {  # n: the first n holes show the colours clicked
    import -window "$window" "$work/game.png" 2>/dev/null || return 1
    local k
    row=
    for k in 0 1 2 3; do row+=" $(hole "$k")"; done
    for ((k = 0; k < $1; ++k)); do [ "$(hole "$k")" = "${expected[$k]}" ] || return 1; done
}
# Colour c into hole c, each click seen on the board before the next. Synthetic clicks can be
# dropped while the window manager restacks after the help window went away; a click not seen
# within the deadline is given once more (it cannot place a second peg: the first did not show).
for c in 0 1 2 3; do
    for attempt in 1 2; do
        xdotool mousemove --window "$window" $((2 * (13 + 16 * c) + 12)) $((2 * 188 + 12)) click 1
        if wait_for 50 row_shows $((c + 1)); then break; fi
        [ "$attempt" -eq 1 ] || fail "the first row shows$row after clicking colours 0 to $c (${expected[*]})"
        echo "note: the click on colour $c did not show; clicking again"
    done
done

# ---- Close by the frame's close button ---------------------------------------------------
# The close button is the last one on the right of openbox's title bar.
# Openbox nests the window more than once; the frame is the ancestor that is a child of the root.
frame=$window
for _ in 1 2 3 4 5; do
    tree=$(xwininfo -tree -id "$frame")
    grep -q 'Parent window id: .*(the root window)' <<<"$tree" && break
    frame=$(sed -n 's/^ *Parent window id: \(0x[0-9a-f]*\).*/\1/p' <<<"$tree")
done
[ "$frame" != "$window" ] || fail "the game window has no frame window"
eval "$(xdotool getwindowgeometry --shell "$frame")"  # WIDTH, HEIGHT of the frame
top=$(frame_top)
xdotool mousemove --window "$frame" $((WIDTH - 10)) $((top / 2)) click 1
gone() { ! kill -0 "$game_pid" 2>/dev/null; }
wait_for 100 gone || fail "the program still runs after its close button was clicked"
status=0
wait "$game_pid" || status=$?
game_pid=
[ "$status" -eq 0 ] || fail "the program ended with code $status"

# The game writes its settings only from its dialogs: the file is as it was.
cmp -s "$settings" "$work/settings.before" || fail "the settings file changed: $(cat "$settings")"

# ---- Remove the package -------------------------------------------------------------------
if [ "$mode" = deb ]; then
    dpkg -r codefuse >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
    deb_installed=
    while read -r f; do
        [ -f "$f" ] && fail "$f is left after removing the package"
    done <"$work/files"
fi
echo "PASS ($mode): frame, class, icon, sound, styled help, a row played, closed by the frame's button"
