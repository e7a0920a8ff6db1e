#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every benchmark beside its floor, in one run, printed as one table: measure, game, floor,
# ratio, target. Configures and builds a Release tree with the benchmarks first.
# Usage: bench/run.sh [build-dir]      (default: build-bench)
# Environment: RUNS (whole-program runs of each, default 9), IDLE_SECONDS (default 20),
# REPETITIONS (Google Benchmark repetitions, default 9), COUNT_RUNS (callgrind runs of each
# instruction count, default 5), TICKS (idle ticks counted, default 30). BUILD_TIME=1 adds the
# clean build row (two clean builds each way, slow).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:-build-bench}
runs=${RUNS:-9}
idle_seconds=${IDLE_SECONDS:-20}
repetitions=${REPETITIONS:-9}
count_runs=${COUNT_RUNS:-5}
ticks=${TICKS:-30}
for tool in Xvfb xdotool timeout python3 valgrind; do
    command -v "$tool" >/dev/null || { echo "run.sh: '$tool' is missing (scripts/install-deps.sh test)" >&2; exit 1; }
done

echo "== Release build with benchmarks in $build" >&2
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCODEFUSE_BUILD_BENCH=ON \
    -DCODEFUSE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target codefuse codefuse_floor codefuse_fairfloor codefuse_framelog \
    codefuse_countalloc codefuse_bench codefuse_ui_bench >/dev/null
bin=$root/$build/bin

. scripts/xvfb.sh
xvfb_session
results=$work/results.tsv  # measure <tab> game|floor|fairfloor <tab> value
: >"$results"
start_xvfb "$work" || { echo "run.sh: Xvfb did not report a display" >&2; exit 1; }

# launch PROGRAM TITLE ARGS...: starts it with a fresh settings folder (every setting at its
# default: sound off) and the frame logger, waits until its window is mapped, sets game_pid,
# launched (ns) and mapped (ns).
launch() {
    local program=$1 title=$2; shift 2
    rm -rf "$work/config" "$work/frames" && mkdir "$work/config"
    launched=$(date +%s%N)
    CODEFUSE_FRAMELOG=$work/frames LD_PRELOAD=$bin/codefuse_framelog.so XDG_CONFIG_HOME=$work/config \
        QT_QPA_PLATFORM=xcb "$program" "$@" >"$work/program.log" 2>&1 &
    game_pid=$!
    # xdotool search --sync retries only every half second; poll the same search instead.
    timeout 30 bash -c "until xdotool search --onlyvisible --name '^$title\$' >/dev/null 2>&1; do sleep 0.002; done" ||
        { echo "run.sh: the window of $program did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
    mapped=$(date +%s%N)
}

stop() {
    kill "$game_pid" 2>/dev/null || true
    wait "$game_pid" 2>/dev/null || true
    game_pid=
}

# The first frame: the first image handed to the X server that covers at least half the area
# of the largest one handed over while starting.
first_frame() {
    awk -v t0="$launched" '{ a = $2 * $3; n++; t[n] = $1; area[n] = a; if (a > max) max = a }
        END { for (i = 1; i <= n; i++) if (area[i] * 2 >= max) { printf "%.3f\n", (t[i] - t0) / 1e6; exit } }' "$work/frames"
}

# CPU time on the processor in ns, and times a thread went to sleep and was woken again
# (voluntary switches), summed over the process's threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d\n", s }'; }
switches() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { s += $2 } END { print s }'; }

# start WHO [--clock]: launch for game, floor or fairfloor.
start() {
    case $1 in
    game) launch "$bin/codefuse" Codefuse ;;
    floor) launch "$bin/codefuse_floor" Floor ${2:-} ;;
    fairfloor) launch "$bin/codefuse_fairfloor" 'Fair floor' ;;
    esac
}

# The area of the largest image handed over so far: half of it marks the first frame.
largest_area() { awk '{ a = $2 * $3; if (a > max) max = a } END { print max + 0 }' "$work/frames"; }
declare -A frame_area

echo "== start-up, first frame, peak memory: $runs runs each, game and the two floors in turn" >&2
for run in $(seq "$runs"); do
    for who in game floor fairfloor; do
        start $who
        sleep 2  # first paint, first ticks
        area=$(largest_area)
        [ "${frame_area[$who]:-0}" -ge "$area" ] || frame_area[$who]=$area
        printf 'mapped\t%s\t%s\n' $who "$(awk -v a="$launched" -v b="$mapped" 'BEGIN { printf "%.3f", (b - a) / 1e6 }')" >>"$results"
        printf 'frame\t%s\t%s\n' $who "$(first_frame)" >>"$results"
        printf 'hwm\t%s\t%s\n' $who "$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' /proc/$game_pid/status)" >>"$results"
        stop
    done
done

echo "== idle: 3 runs of ${idle_seconds} s each, game (clock running) and the clock floor alternately" >&2
for run in 1 2 3; do
    for who in game floor; do
        start $who --clock
        sleep 3
        c0=$(cpu_ns "$game_pid"); s0=$(switches "$game_pid")
        sleep "$idle_seconds"
        c1=$(cpu_ns "$game_pid"); s1=$(switches "$game_pid")
        printf 'idlecpu\t%s\t%s\n' $who "$(awk -v d=$((c1 - c0)) -v s="$idle_seconds" 'BEGIN { printf "%.3f", d / 1e9 * 60 / s }')" >>"$results"
        printf 'wakeups\t%s\t%s\n' $who "$(awk -v d=$((s1 - s0)) -v s="$idle_seconds" 'BEGIN { printf "%.1f", d / s }')" >>"$results"
        stop
    done
done

# Instructions (callgrind), which the machine's load cannot move: from exec to the first frame
# (the frame logger ends the program right after handing it over), and over a fixed number of
# idle ticks after it, each tick reading a clock that the logger advances by exactly one second
# (so every run draws the same digits), with the main thread's monotonic clock made exact as
# well (whole seconds until the third tick after the first frame, virtual after it: see
# bench/framelog.cpp). Fresh settings folder, no accessibility bus, a fixed hash seed, the same
# "random" bytes for the font configuration's XML parser (its hash salt), and an allocator whose
# blocks for the main thread depend on the main thread's calls alone (bench/countalloc.cpp):
# with glibc's, what the X event thread allocated as the server's messages came in left the
# main thread's heap a little different in every run, and with it the cost of later allocations
# and string compares.
# count_instructions WHO first|ticks: one callgrind run; prints the count (per tick for ticks).
count_instructions() {
    local who=$1 what=$2 program args=() knobs=()
    case $who in
    game) program=codefuse ;;
    floor) program=codefuse_floor; [ "$what" = ticks ] && args=(--clock) ;;
    fairfloor) program=codefuse_fairfloor ;;
    esac
    if [ "$what" = first ]; then knobs=(CODEFUSE_EXIT_AT_FRAME=1); else knobs=(CODEFUSE_IDLE_TICKS="12 $ticks" CODEFUSE_VIRTUAL_TIME=1); fi
    rm -rf "$work/config" "$work/callgrind.out" && mkdir "$work/config"
    env -u DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE=1 QT_HASH_SEED=0 XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=xcb \
        CODEFUSE_FAKE_CLOCK=1 CODEFUSE_FIXED_RANDOM=1 CODEFUSE_FRAME_AREA=$(( (frame_area[$who] + 1) / 2 )) "${knobs[@]}" \
        LD_PRELOAD="$bin/codefuse_framelog.so $bin/codefuse_countalloc.so" timeout 300 \
        valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.out" "$bin/$program" "${args[@]}" \
        >"$work/program.log" 2>&1 || { echo "run.sh: $program under callgrind failed" >&2; cat "$work/program.log" >&2; exit 1; }
    # totals: what was counted since the last zeroing, the start of the tick window.
    awk -v n=$([ "$what" = first ] && echo 1 || echo "$ticks") '/^totals:/ { printf "%d\n", $2 / n }' "$work/callgrind.out"
}

echo "== instructions (callgrind): $count_runs runs each to the first frame and over $ticks idle ticks" >&2
for run in $(seq "$count_runs"); do
    for who in game floor fairfloor; do
        printf 'insnfirst\t%s\t%s\n' $who "$(count_instructions $who first)" >>"$results"
        printf 'insntick\t%s\t%s\n' $who "$(count_instructions $who ticks)" >>"$results"
    done
done

echo "== in-process pairs: Google Benchmark, $repetitions repetitions, interleaved at random" >&2
gbench=()
for program in codefuse_bench codefuse_ui_bench; do
    QT_QPA_PLATFORM=offscreen "$bin/$program" --benchmark_repetitions="$repetitions" \
        --benchmark_enable_random_interleaving=true --benchmark_format=json \
        --benchmark_out="$work/$program.json" --benchmark_out_format=json >/dev/null 2>"$work/$program.log" ||
        { echo "run.sh: $program failed" >&2; cat "$work/$program.log" >&2; exit 1; }
    gbench+=("$work/$program.json")
done

if [ "${BUILD_TIME:-}" = 1 ]; then
    echo "== clean configure + build of the program on 2 cores: unity off and on alternately" >&2
    for run in 1 2; do
        for unity in OFF ON; do
            rm -rf "$work/buildtime"
            t0=$(date +%s%N)
            cmake -S . -B "$work/buildtime" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODEFUSE_BUILD_TESTS=OFF \
                -DCODEFUSE_UNITY_BUILD=$unity >/dev/null
            cmake --build "$work/buildtime" -j 2 --target codefuse >/dev/null
            t1=$(date +%s%N)
            printf 'build\t%s\t%s\n' "$unity" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.1f", (b - a) / 1e9 }')" >>"$results"
        done
    done
    rm -rf "$work/buildtime"
fi

python3 bench/table.py "$results" bench/targets.tsv "${gbench[@]}"
