#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a Qt test with Qt's accessibility bridge on, so that accessibility events are sent at all
# (the offscreen platform has no bridge, and Qt drops every event while none is active): a
# virtual X server and a private accessibility bus. Everything is stopped at exit.
# Usage: accessibility_session.sh <test program> [arguments]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../accessibility_bus.sh"
if why=$(accessibility_missing); then
    echo "SKIP: $why"
    exit 77
fi

. "$here/../../scripts/xvfb.sh"
xvfb_session
end_session() {
    end_accessibility_bus
    xvfb_session_end
}
trap end_session EXIT

start_xvfb "$work" || { echo "FAIL: Xvfb did not report a display" >&2; exit 1; }
start_accessibility_bus "$work" || { echo "FAIL: the accessibility bus did not start" >&2; exit 1; }
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$@"
