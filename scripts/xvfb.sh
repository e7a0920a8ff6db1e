# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the game in a virtual X server of their own.
#
# require_tools TOOL...: fails the calling test when one of them is missing; the installer's
# test group brings them all, so a missing one is a broken set-up, not a reason to skip.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null; then
            echo "FAIL: '$tool' is missing (scripts/install-deps.sh installs it)" >&2
            exit 1
        fi
    done
}

# start_xvfb DIR [WxHxD]: starts Xvfb (screen 1024x768x24 unless given), waits until it
# accepts clients and exports DISPLAY. Sets
# XVFB_PID for the caller's clean-up. Returns non-zero when no display was reported.
# -displayfd picks a free display and reports it once the server is ready; -noreset keeps the
# server from resetting whenever its last client leaves, when a client connecting at that
# moment would fail to start.
start_xvfb() {
    local dir=$1 screen=${2:-1024x768x24}
    Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$screen" 3>"$dir/display" 2>"$dir/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$dir/display" ] && break
        sleep 0.1
    done
    [ -s "$dir/display" ] || return 1
    DISPLAY=":$(head -n1 "$dir/display")"
    export DISPLAY
}

# xvfb_session: a scratch folder in $work and, at exit, an end to $game_pid (which the caller
# sets when it starts the game), to the server and to the folder.
xvfb_session() {
    work=$(mktemp -d)
    XVFB_PID=
    game_pid=
    trap xvfb_session_end EXIT
}

xvfb_session_end() {
    if [ -n "${game_pid:-}" ]; then kill "$game_pid" 2>/dev/null || true; fi
    if [ -n "${XVFB_PID:-}" ]; then kill "$XVFB_PID" 2>/dev/null || true; fi
    rm -rf "$work"
}
