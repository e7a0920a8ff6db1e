#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check-layers.sh passes on this tree and fails, naming the units, on copies of it with
# a circle of includes planted in one folder, and with an upward include.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
check=$root/scripts/check-layers.sh
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$check" "$root/src" >/dev/null

# plant <name> <file> <line>: a copy of src/ with line added at the top of file must fail,
# and the message must contain each following word.
plant() {
    local name=$1 file=$2 line=$3
    shift 3
    rm -rf "$tmp/src"
    cp -r "$root/src" "$tmp/src"
    sed -i "1a $line" "$tmp/src/$file"
    if out=$("$check" "$tmp/src" 2>&1); then
        echo "FAIL: $name was not found"
        exit 1
    fi
    for word in "$@"; do
        if ! grep -q -- "$word" <<<"$out"; then
            echo "FAIL: $name: the message does not name $word:"
            echo "$out"
            exit 1
        fi
    done
    echo "ok: $name"
}

plant "a circle of two units" framework/opendialogs.cpp '#include "framework/dialog.h"' \
    "src/framework: these units include each other in a circle" opendialogs dialog
plant "a circle of two units in src/ui" ui/windialog.h '#include "ui/maindialog.h"' \
    "src/ui: these units include each other in a circle" windialog maindialog
plant "a circle of three units" framework/mnemonics.cpp '#include "framework/dialog.h"' \
    "src/framework: these units include each other in a circle" mnemonics dialog templatebuilder
plant "an upward include" game/gamestate.h '#include "ui/maindialog.h"' "game may not include ui"
