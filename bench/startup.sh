#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Whole-process figures of the real program in its own virtual X server: the time from launch
# until its window is mapped, and its peak resident memory (VmHWM) then and once it has settled.
# Usage: startup.sh <path to codefuse> [runs]
set -euo pipefail

game=${1:?usage: startup.sh <path to codefuse> [runs]}
runs=${2:-5}
for tool in Xvfb xdotool timeout; do
    command -v "$tool" >/dev/null || { echo "startup.sh: '$tool' is missing" >&2; exit 1; }
done

. "$(dirname "$0")/../scripts/xvfb.sh"
xvfb_session

start_xvfb "$work" || { echo "startup.sh: Xvfb did not report a display" >&2; exit 1; }

hwm() {
    awk '/^VmHWM/ { print $2 }' "/proc/$1/status" 2>/dev/null ||
        { echo "startup.sh: the game ended early" >&2; cat "$work/game.log" >&2; exit 1; }
}

echo "run  start-up/ms  VmHWM-mapped/kB  VmHWM-settled/kB"
for run in $(seq "$runs"); do
    # A fresh, empty settings folder each run: every setting at its default (sound off).
    rm -rf "$work/config" && mkdir "$work/config"
    start=$(date +%s%N)
    XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb "$game" >"$work/game.log" 2>&1 &
    game_pid=$!
    # search --sync retries only every half second, too coarse for a start-up time, so the
    # same search is polled here; timeout bounds the whole wait.
    timeout 30 bash -c 'until xdotool search --onlyvisible --name "^Codefuse\$" >/dev/null 2>&1; do
                            sleep 0.005; done' ||
        { echo "startup.sh: the window did not appear" >&2; cat "$work/game.log" >&2; exit 1; }
    mapped=$(date +%s%N)
    mapped_hwm=$(hwm "$game_pid")
    sleep 2  # first paint, first ticks
    settled_hwm=$(hwm "$game_pid")
    kill "$game_pid"
    wait "$game_pid" 2>/dev/null || true
    game_pid=
    printf '%3d  %11d  %15s  %16s\n' "$run" $(((mapped - start) / 1000000)) "$mapped_hwm" "$settled_hwm"
done
