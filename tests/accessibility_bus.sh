# SPDX-License-Identifier: MIT
# Sourced by the tests that need Qt's accessibility bridge on: a private session bus and, on it,
# at-spi2-core's accessibility bus with its registry, as a desktop session would have them.
#
# accessibility_missing: prints why the bus cannot be had and succeeds when something is missing.
# start_accessibility_bus DIR: starts both buses and exports DBUS_SESSION_BUS_ADDRESS; returns
# non-zero when they did not come up. end_accessibility_bus: stops what it started.

accessibility_launcher() {
    local candidate
    for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        if [ -x "$candidate" ]; then
            echo "$candidate"
            return 0
        fi
    done
    return 1
}

accessibility_missing() {
    local need
    for need in Xvfb dbus-daemon dbus-send setsid; do
        if ! command -v "$need" >/dev/null; then
            echo "'$need' is not installed (scripts/install-deps.sh test installs it)"
            return 0
        fi
    done
    if ! accessibility_launcher >/dev/null; then
        echo "at-spi2-core is not installed (scripts/install-deps.sh test installs it)"
        return 0
    fi
    return 1
}

ACCESSIBILITY_BUS_PID=
ACCESSIBILITY_LAUNCHER_PID=

start_accessibility_bus() {
    local dir=$1 _
    dbus-daemon --session --fork --nopidfile --print-address=3 --print-pid=4 \
        3>"$dir/session.address" 4>"$dir/session.pid" 2>"$dir/session.log" || return 1
    ACCESSIBILITY_BUS_PID=$(head -n1 "$dir/session.pid")
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$dir/session.address")
    export DBUS_SESSION_BUS_ADDRESS
    # The launcher leads a process group of its own, with the bus and registry it starts.
    setsid "$(accessibility_launcher)" --launch-immediately >"$dir/launcher.log" 2>&1 &
    ACCESSIBILITY_LAUNCHER_PID=$!
    for _ in $(seq 200); do
        if dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
            >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.05
    done
    return 1
}

end_accessibility_bus() {
    if [ -n "$ACCESSIBILITY_LAUNCHER_PID" ]; then kill -- "-$ACCESSIBILITY_LAUNCHER_PID" 2>/dev/null || true; fi
    if [ -n "$ACCESSIBILITY_BUS_PID" ]; then kill "$ACCESSIBILITY_BUS_PID" 2>/dev/null || true; fi
    ACCESSIBILITY_LAUNCHER_PID=
    ACCESSIBILITY_BUS_PID=
}
