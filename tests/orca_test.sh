#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program played by keys alone with a real screen reader listening: Orca with
# speech-dispatcher and espeak-ng (sound into ALSA's null device), in a private X server with a
# window manager, on private session and accessibility buses, with private home, XDG and
# runtime folders. orca_client.py plays and checks what Orca said, from Orca's own log of its
# speech. The game's clock is moved by libfaketime, through a file the client rewrites, so the
# time warnings and a loss on time come without waiting for them.
# Everything started here is stopped by its pid at exit.
# Usage: orca_test.sh <path to codefuse>
set -euo pipefail

game=${1:?usage: orca_test.sh <path to codefuse>}
here=$(cd "$(dirname "$0")" && pwd)
skip=77

missing() {
    echo "$1 is not installed (scripts/install-deps.sh test installs it)"
    # Outside CI a machine without the screen reader skips; in CI the installer brought it.
    if [ "${CI:-}" = true ]; then exit 1; fi
    exit $skip
}

. "$here/accessibility_bus.sh"
if why=$(accessibility_missing); then missing "${why% (*}"; fi
for tool in orca speech-dispatcher espeak-ng openbox xdotool unshare python3; do
    command -v "$tool" >/dev/null || missing "'$tool'"
done
faketime_lib=
for candidate in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
    if [ -e "$candidate" ]; then faketime_lib=$candidate; break; fi
done
[ -n "$faketime_lib" ] || missing "libfaketime"
speechd_modules=
for candidate in /usr/lib/*/speech-dispatcher-modules /usr/lib/speech-dispatcher-modules; do
    if [ -x "$candidate/sd_espeak-ng" ]; then speechd_modules=$candidate; break; fi
done
[ -n "$speechd_modules" ] || missing "speech-dispatcher-espeak-ng"
/usr/bin/python3 -c 'import pyatspi, speechd' 2>/dev/null || missing "Orca's Python modules"

. "$here/../scripts/xvfb.sh"
xvfb_session
OPENBOX_PID=
SPEECHD_PID=
end_session() {
    # The client stops Orca and the game itself; these are the rest.
    if [ -n "$SPEECHD_PID" ]; then kill "$SPEECHD_PID" 2>/dev/null || true; fi
    if [ -n "$OPENBOX_PID" ]; then kill "$OPENBOX_PID" 2>/dev/null || true; fi
    end_accessibility_bus
    xvfb_session_end
}
trap end_session EXIT

fail() {
    echo "FAIL: $*" >&2
    for log in xvfb openbox launcher speechd; do
        if [ -s "$work/$log.log" ]; then sed "s/^/  $log: /" "$work/$log.log" | tail -n 20 >&2; fi
    done
    exit 1
}

# Nothing of the machine's desktop, settings or running screen reader is touched.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY SPEECHD_ADDRESS

start_xvfb "$work" || fail "Xvfb did not report a display"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
OPENBOX_PID=$!
start_accessibility_bus "$work" || fail "the accessibility bus did not start"

# speech-dispatcher of our own, on its own socket, speaking with espeak-ng into nothing.
mkdir -p "$work/speechd/modules" "$work/speechd-log"
cat >"$work/speechd/speechd.conf" <<EOF
LogLevel 3
LogDir "$work/speechd-log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "en"
EOF
: >"$work/speechd/modules/espeak-ng.conf"
export SPEECHD_ADDRESS="unix_socket:$XDG_RUNTIME_DIR/speechd.sock"
speech-dispatcher --run-single --timeout 0 --communication-method unix_socket \
    --socket-path "$XDG_RUNTIME_DIR/speechd.sock" --config-dir "$work/speechd" \
    --module-dir "$speechd_modules" --pid-file "$XDG_RUNTIME_DIR/speechd.pid" \
    >"$work/speechd.log" 2>&1 &
SPEECHD_PID=$!
for _ in $(seq 200); do
    [ -S "$XDG_RUNTIME_DIR/speechd.sock" ] && break
    kill -0 "$SPEECHD_PID" 2>/dev/null || fail "speech-dispatcher ended"
    sleep 0.05
done
[ -S "$XDG_RUNTIME_DIR/speechd.sock" ] || fail "speech-dispatcher made no socket"

# The settings the game starts with: the defaults, sound off.
mkdir -p "$XDG_CONFIG_HOME"
printf '[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nSound Effects=0\nTimeLimit=15\n' \
    >"$XDG_CONFIG_HOME/$(basename "$game").ini"

timeout 600 /usr/bin/python3 "$here/orca_client.py" "$game" "$work" "$faketime_lib" ||
    fail "Orca did not say what a player needs to hear (its speech is above)"
echo "PASS"
