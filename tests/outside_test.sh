#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in its own X server while the world outside it misbehaves: a sound server
# that hangs, is stopped or restarts; a system clock stepped under the game; a start through a
# symlink or under another name; damaged or stuck modules; FIFOs in place of data files; a huge
# hostile argument. Each case starts every process it needs on private paths and stops each
# one by its pid.
# Usage: outside_test.sh CASE <path to codefuse> <blocking fake module>
#   CASE: hung-server stopped-server restarted-server clock-steps identity damaged-modules
#         fifos argument-note
set -euo pipefail

case_name=${1:?usage: outside_test.sh CASE <path to codefuse> <blocking fake module>}
game=${2:?usage: outside_test.sh CASE <path to codefuse> <blocking fake module>}
blocking_module=${3:?usage: outside_test.sh CASE <path to codefuse> <blocking fake module>}
bin=$(cd "$(dirname "$game")" && pwd)
game="$bin/$(basename "$game")"
blocking_module="$(cd "$(dirname "$blocking_module")" && pwd)/$(basename "$blocking_module")"
skip=77

if ! command -v Xvfb >/dev/null; then
    [ "${CI:-}" = true ] && { echo "FAIL: Xvfb is missing in CI" >&2; exit 1; }
    echo "SKIP: Xvfb is not installed, so the program cannot be run in a real X server"
    exit $skip
fi
. "$(dirname "$0")/../scripts/xvfb.sh"
require_tools xdotool timeout python3
xvfb_session
extra_pids=()
outside_end() {
    local pid
    for pid in "${extra_pids[@]}"; do
        kill -CONT "$pid" 2>/dev/null || true
        kill "$pid" 2>/dev/null || true
    done
    xvfb_session_end
}
trap outside_end EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && sed "s|^|  $(basename "$log"): |" "$log" | head -n 40 >&2
    done
    exit 1
}

start_xvfb "$work" || fail "Xvfb did not report a display"

now_ms() { date +%s%3N; }

# settings DIR PROGRAM-NAME SOUND GUESSES MINUTES
settings() {
    mkdir -p "$1"
    printf '[Codefuse]\nNumberOfGuesses=%s\nDuplicates=0\nSound Effects=%s\nTimeLimit=%s\n' "$4" "$3" "$5" \
        >"$1/$2.ini"
}

# A copy of the program with its modules and data files, to damage without touching the build.
install_copy() {  # DIR
    mkdir -p "$1/.codefuse"
    cp "$game" "$bin/sdlsound.so" "$bin/qthelp.so" "$bin"/*.wav "$bin/codefuse.qch" "$bin/codefuse.qhc" "$1/"
    cp "$bin/.codefuse/fts" "$1/.codefuse/"
}

# start PROGRAM [ARG...]: the program in the background with the environment in $game_env;
# waits for its window. Sets game_pid and window.
game_env=()
start() {
    mkdir -p "$work/runtime"
    chmod 700 "$work/runtime"
    env "${game_env[@]}" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb CODEFUSE_SCALE=1 "$@" \
        >"$work/game.log" 2>&1 &
    game_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse$' | head -n1) ||
        fail "the game window did not appear"
    [ -n "$window" ] || fail "the game window did not appear"
}

# Positions in the window: a dialog unit is 2 pixels.
click_at() { xdotool mousemove --window "$window" "$1" "$2" click 1; }
click_exit() { click_at $((2 * 188 + 23)) $((2 * 194 + 6)); }
click_help() { click_at $((2 * 188 + 23)) $((2 * 178 + 6)); }
click_colour() { click_at $((2 * (13 + 16 * $1) + 12)) $((2 * 188 + 12)); }

# wait_for TENTHS COMMAND...: polls until the command succeeds, for at most TENTHS tenths of a second.
wait_for() {
    local n=$1 i
    shift
    for ((i = 0; i < n; ++i)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Ends the game by Exit and prints how long the process took to end after the click, in ms;
# fails when it runs on for 10 s or ends other than with status 0.
exit_game() {
    local start status=0
    start=$(now_ms)
    click_exit
    wait_for 100 eval '! kill -0 "$game_pid" 2>/dev/null' || fail "the program still runs 10 s after Exit"
    exit_ms=$(($(now_ms) - start))
    wait "$game_pid" || status=$?
    game_pid=
    [ "$status" -eq 0 ] || fail "the program ended with status $status"
}

# The framework's message box with the given caption appears, and goes with Return.
box_caption=
box_id=
# One Return, then time for the box to go: once it has, a further Return would press the
# focused Help button and bring the box back.
close_box() {
    xdotool key Return 2>/dev/null || true
    wait_for 20 eval '! box_shown'
}
# Windows are found by name alone: this X server is the test's own, and the message boxes carry
# no process id. xdotool matches names regardless of case; the caption must match exactly
# ("codefuse", not the game window's "Codefuse").
visible_named() {  # NAME: prints the ids of the visible windows of exactly that name
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && echo "$id"
    done
    return 0
}
box_shown() { [ -n "$(visible_named "$box_caption")" ]; }
expect_box() {  # CAPTION
    local box
    box_caption=$1
    wait_for 300 box_shown || fail "no message box captioned '$1'"
    box=$(visible_named "$1" | head -n1)
    kill -0 "$game_pid" 2>/dev/null || fail "the program died"
    # A key that comes before the box is ready for it is lost: pressed until the box goes.
    box_id=$box
    wait_for 5 close_box || fail "the message box did not close"
}

expect_help_window() {
    timeout 30 xdotool search --sync --onlyvisible --name '^Codefuse Help$' >/dev/null ||
        fail "the help window did not open"
}

# A private PulseAudio on a socket of this test only.
pulse_socket="$work/pulse/native"
start_pulse() {
    mkdir -p "$work/pulse/home" "$work/pulse/runtime"
    HOME="$work/pulse/home" XDG_RUNTIME_DIR="$work/pulse/runtime" PULSE_RUNTIME_PATH="$work/pulse/runtime" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no --disable-shm=yes \
        -L module-null-sink -L "module-native-protocol-unix socket=$pulse_socket auth-anonymous=1" \
        >>"$work/pulse.log" 2>&1 &
    pulse_pid=$!
    extra_pids+=("$pulse_pid")
    wait_for 200 pactl -s "unix:$pulse_socket" info >/dev/null 2>&1 || fail "PulseAudio did not start"
}
game_streams() { pactl -s "unix:$pulse_socket" list short sink-inputs 2>/dev/null | grep -c . || true; }
has_game_stream() { [ "$(game_streams)" -gt 0 ]; }

case $case_name in
hung-server)
    # A sound server that accepts and never answers.
    python3 - "$work/hung.sock" "$work/accepted" <<'EOF' &
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(16)
held = []
while True:
    connection, _ = server.accept()
    held.append(connection)
    with open(sys.argv[2], "a") as mark:
        mark.write("accepted\n")
EOF
    extra_pids+=($!)
    wait_for 100 test -S "$work/hung.sock" || fail "the fake sound server did not start"
    settings "$work/config" codefuse 1 12 15
    game_env=(PULSE_SERVER="unix:$work/hung.sock" SDL_AUDIODRIVER=pulseaudio)
    start "$game"
    wait_for 300 test -s "$work/accepted" || fail "the game never tried the sound server"
    click_colour 0
    exit_game
    echo "PASS: with a sound server that never answers, the program ended ${exit_ms} ms after Exit"
    ;;
stopped-server)
    require_tools pulseaudio pactl
    start_pulse
    settings "$work/config" codefuse 1 12 15
    game_env=(PULSE_SERVER="unix:$pulse_socket" SDL_AUDIODRIVER=pulseaudio)
    start "$game"
    wait_for 300 has_game_stream || fail "the start-up sound never reached the server"
    kill -STOP "$pulse_pid"
    exit_game
    echo "PASS: with the sound server stopped mid-game, the program ended ${exit_ms} ms after Exit"
    ;;
restarted-server)
    require_tools pulseaudio pactl
    start_pulse
    settings "$work/config" codefuse 1 1 15
    game_env=(PULSE_SERVER="unix:$pulse_socket" SDL_AUDIODRIVER=pulseaudio)
    start "$game"
    wait_for 300 has_game_stream || fail "the start-up sound never reached the server"
    opened=$SECONDS
    kill -KILL "$pulse_pid"
    wait "$pulse_pid" 2>/dev/null || true
    rm -f "$pulse_socket"
    start_pulse
    [ "$(game_streams)" -eq 0 ] || fail "the new server already has a stream"
    # The engine tries a device at most every 5 s; let that pass since it opened.
    while [ $((SECONDS - opened)) -lt 6 ]; do sleep 0.2; done
    # One row of red with one guess allowed and no repeated colours in the code: a loss, and
    # its sound.
    for _ in 1 2 3 4; do click_colour 0; sleep 0.1; done
    start_ms=$(now_ms)
    wait_for 200 has_game_stream || fail "no sound reached the restarted server"
    echo "PASS: after the sound server restarted, the next sound reached it ($(($(now_ms) - start_ms)) ms after the loss)"
    ;;
clock-steps)
    faketime_lib=$(ls /usr/lib/*/faketime/libfaketimeMT.so.1 2>/dev/null | head -n1)
    [ -n "$faketime_lib" ] || fail "libfaketime is missing (scripts/install-deps.sh installs it)"
    settings "$work/config" codefuse 0 12 1
    echo "+0" >"$work/clock"
    # The offset file is read at every call; the steady clock stays real, as it does when
    # the system clock is set.
    # A sanitizer build wants its runtime first among the libraries; the preloaded one comes
    # before it here, which is harmless.
    game_env=(LD_PRELOAD="$faketime_lib" FAKETIME_TIMESTAMP_FILE="$work/clock" FAKETIME_NO_CACHE=1
              FAKETIME_DONT_FAKE_MONOTONIC=1 ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0")
    start "$game"
    started=$(now_ms)
    outcome_shown() { xdotool search --onlyvisible --name '^Bang!!!$' >/dev/null 2>&1; }  # the loss dialog
    echo "+2h" >"$work/clock"
    # Three ticks with the clock two hours on: the game goes on.
    wait_for 30 outcome_shown && fail "the clock stepped forward ended the game"
    echo "-2h" >"$work/clock"
    # Two hours back: the one-minute limit still ends the game after one minute of real time.
    wait_for 900 outcome_shown || fail "the clock stepped back kept the game from timing out"
    took=$(($(now_ms) - started))
    [ "$took" -ge 55000 ] || fail "the game timed out after ${took} ms, before its minute was up"
    echo "PASS: clock stepped 2 h forward, then back: the one-minute game timed out after ${took} ms"
    ;;
identity)
    settings "$work/config" codefuse 0 12 15
    ln -s "$game" "$work/cf"
    start "$work/cf"
    click_help
    expect_help_window
    exit_game
    start bash -c 'exec -a other-name "$0"' "$game"
    click_help
    expect_help_window
    exit_game
    # A copy named GAME with no help book beside it, started through a symlink: the failure
    # box is captioned with the program's own name.
    mkdir -p "$work/named"
    cp "$game" "$work/named/GAME"
    cp "$bin/qthelp.so" "$work/named/"
    ln -s "$work/named/GAME" "$work/cf2"
    settings "$work/config" GAME 0 12 15
    start "$work/cf2"
    click_help
    expect_box GAME
    exit_game
    echo "PASS: through a symlink and under another argv[0] the help opens; the box is captioned GAME"
    ;;
damaged-modules)
    settings "$work/config" codefuse 1 12 15
    game_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw")
    install_copy "$work/cut"
    truncate -s 100000 "$work/cut/sdlsound.so" "$work/cut/qthelp.so"
    start "$work/cut/codefuse"
    click_help
    expect_box codefuse
    exit_game
    cut_ms=$exit_ms
    install_copy "$work/stuck"
    cp "$blocking_module" "$work/stuck/sdlsound.so"
    cp "$blocking_module" "$work/stuck/qthelp.so"
    start "$work/stuck/codefuse"
    click_help
    expect_box codefuse
    exit_game
    echo "PASS: cut modules: no signal, help fails, exit in ${cut_ms} ms; stuck modules: help fails, exit in ${exit_ms} ms"
    ;;
fifos)
    settings "$work/config" codefuse 1 12 15
    game_env=(SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw")
    install_copy "$work/book"
    rm "$work/book/codefuse.qch"
    mkfifo "$work/book/codefuse.qch"
    start "$work/book/codefuse"
    click_help
    expect_box codefuse
    exit_game
    book_ms=$exit_ms
    install_copy "$work/index"
    rm "$work/index/.codefuse/fts" "$work/index/first.wav"
    mkfifo "$work/index/.codefuse/fts" "$work/index/first.wav"
    start "$work/index/codefuse"
    click_help
    expect_box codefuse
    exit_game
    echo "PASS: a FIFO for the book: help fails, exit in ${book_ms} ms; for the search index and a sound: exit in ${exit_ms} ms"
    ;;
argument-note)
    settings "$work/config" codefuse 0 12 15
    # Linux takes at most 128 KiB in one argument: just under that.
    huge=$(python3 -c 'import sys; sys.stdout.write("\x1b]0;owned\x07\x1b[2J" + "A" * (127 << 10))')
    start "$game" "$huge" $'tab\there' second third fourth fifth sixth seventh
    exit_game
    note=$(head -n1 "$work/game.log")
    [ "${#note}" -le 600 ] || fail "the note on ignored arguments is ${#note} characters long"
    if LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$work/game.log"; then fail "control bytes reached stderr"; fi
    case $note in
    "codefuse: ignoring '\\x1b]0;owned\\x07\\x1b[2JAAA"*"...' 'tab\\x09here' 'second' 'third' 'fourth' and 3 more: "*) ;;
    *) fail "unexpected note: $note" ;;
    esac
    echo "PASS: a 127 KiB argument with control bytes and six more are noted in ${#note} escaped characters"
    ;;
*)
    echo "outside_test: unknown case '$case_name'" >&2
    exit 2
    ;;
esac
