# SPDX-License-Identifier: MIT
# Sourced by the tests that run the game on a real Wayland compositor of their own (weston).
#
# start_weston DIR [weston options]: starts weston with the pixman renderer and its debug
# protocol (for weston-screenshooter and the scene graph) on a private runtime folder DIR/runtime
# and a socket of its own, waits until it accepts clients, and exports XDG_RUNTIME_DIR and
# WAYLAND_DISPLAY. Sets WESTON_PID for the caller's clean-up. Returns non-zero when it never
# answered (its log is DIR/weston.log). Its desktop has no panel, so nothing but the game takes
# a click, and no animations.
start_weston() {
    local dir=$1
    shift
    mkdir -p -m 700 "$dir/runtime"
    printf '[core]\nidle-time=0\n[shell]\npanel-position=none\nlocking=false\nanimation=none\nstartup-animation=none\n' \
        >"$dir/weston.ini"
    XDG_RUNTIME_DIR="$dir/runtime" weston --config="$dir/weston.ini" --debug --idle-time=0 --use-pixman \
        --socket=codefuse-test --log="$dir/weston.log" "$@" >/dev/null 2>&1 &
    WESTON_PID=$!
    export XDG_RUNTIME_DIR="$dir/runtime" WAYLAND_DISPLAY=codefuse-test
    local deadline=$((SECONDS + 30))
    until timeout 10 weston-debug -l >/dev/null 2>&1; do
        kill -0 "$WESTON_PID" 2>/dev/null || return 1
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# stop_weston: ends the compositor started by start_weston, by its pid (its own helper clients
# end with it).
stop_weston() {
    if [ -n "${WESTON_PID:-}" ]; then
        kill "$WESTON_PID" 2>/dev/null || true
        wait "$WESTON_PID" 2>/dev/null || true
    fi
    WESTON_PID=
}

# scene_graph: weston's scene graph, as its debug stream prints it.
scene_graph() {
    timeout 10 weston-debug scene-graph 2>/dev/null
}

# toplevel_geometry TITLE [BAR]: "X Y W H" of the client area of the top-level window of that
# title, in the compositor's logical pixels, or nothing while it is not mapped. weston draws no
# title bars, so the program's fixed-size windows are frameless surfaces that hold a title bar of
# the program's own above the client area: BAR pixels high (default 18, its height at scale 1).
toplevel_geometry() {
    scene_graph | awk -v want="top-level window '$1' of" -v bar="${2:-18}" '
        index($0, want) { found = 1; next }
        found && /position: \(/ {
            gsub(/->/, " "); gsub(/[^0-9-]/, " "); n = split($0, v, " ")
            print v[1], v[2] + bar, v[3] - v[1], v[4] - v[2] - bar; exit
        }
        found && /View [0-9]+ \(/ { exit }'
}

# screenshot FILE: the whole output, in device pixels.
screenshot() {
    local dir
    dir=$(mktemp -d)
    (cd "$dir" && timeout 20 weston-screenshooter) || { rm -rf "$dir"; return 1; }
    mv "$dir"/*.png "$1"
    rm -rf "$dir"
}
