#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Without a usable display the program prints one line naming the display it tried and ends with
# status 1: no core dump, no advice to reinstall. Cases: DISPLAY unset, empty, a display nobody
# serves, an unknown host, an X server that accepts and never answers (given up after 5 s), and
# Wayland asked for where no compositor runs.
# Usage: nodisplay_test.sh <path to codefuse>
set -euo pipefail

game=${1:?usage: nodisplay_test.sh <path to codefuse>}
work=$(mktemp -d)
silent_pid=
end() {
    if [ -n "$silent_pid" ]; then kill "$silent_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap end EXIT
mkdir -m 700 "$work/runtime"
failed=0

# name, expected text in the line, then the environment as VAR=value words (VAR= empties it).
check() {
    local name=$1 expected=$2
    shift 2
    local status=0 start
    start=$(date +%s%N)
    # timeout only guards against a hang; the program itself gives up on a display in seconds.
    env -u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
        XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" "$@" \
        timeout 60 "$game" >"$work/out" 2>"$work/err" || status=$?
    local lines
    lines=$(wc -l <"$work/err")
    if [ "$status" -ne 1 ] || [ "$lines" -ne 1 ] || ! grep -qF -- "$expected" "$work/err" ||
        ! grep -q '^codefuse: cannot open a window' "$work/err" || [ -s "$work/out" ]; then
        echo "FAIL: $name: status $status (expected 1), $lines line(s) on stderr, expected one naming $expected:" >&2
        sed 's/^/  /' "$work/err" >&2
        failed=1
        return
    fi
    echo "ok: $name, status 1 after $((($(date +%s%N) - start) / 1000000)) ms: $(cat "$work/err")"
}

check "DISPLAY unset" "DISPLAY is not set"
check "DISPLAY empty" "DISPLAY is not set" DISPLAY=
# No server serves display 59999: no socket in /tmp/.X11-unix, and no TCP port 65999 exists.
check "DISPLAY unreachable" "DISPLAY=':59999'" DISPLAY=:59999
check "DISPLAY on an unknown host" "DISPLAY='nosuchhost.invalid:0'" DISPLAY=nosuchhost.invalid:0
# An "X server" on a free local TCP port that takes the connection and never answers.
python3 -c '
import signal, socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
print(s.getsockname()[1], flush=True)
signal.pause()  # until the test stops it by its pid
' >"$work/port" &
silent_pid=$!
for _ in $(seq 100); do
    [ -s "$work/port" ] && break
    sleep 0.1
done
[ -s "$work/port" ] || { echo "FAIL: the silent server did not start" >&2; exit 1; }
silent="127.0.0.1:$(($(cat "$work/port") - 6000))"
check "an X server that never answers" "DISPLAY='$silent' (no answer within 5 s)" DISPLAY="$silent"
kill "$silent_pid" 2>/dev/null || true
wait "$silent_pid" 2>/dev/null || true
silent_pid=
check "Wayland asked for, no compositor" "WAYLAND_DISPLAY='wayland-0'" QT_QPA_PLATFORM=wayland
check "Wayland session, compositor gone, no X" "WAYLAND_DISPLAY='codefuse-gone'" \
    WAYLAND_DISPLAY=codefuse-gone XDG_SESSION_TYPE=wayland
[ "$failed" -eq 0 ] || exit 1
echo "PASS: every case printed one line naming the display and ended with status 1"
