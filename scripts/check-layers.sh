#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a source file under src/ includes a folder above its own layer, when the units of
# one folder (a .cpp with its .h) include each other in a circle, or when the core includes Qt
# or SDL. Each line of the table: a folder, then the folders it may include.
# Usage: check-layers.sh [source folder, src/ of this tree by default]
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

declare -A may=(
    [game]="game settings"
    [settings]="game settings"
    [framework]="framework"
    [ui]="game settings framework ui"
    [services]="framework services"
)

bad=0
for folder in "${!may[@]}"; do
    [ -d "$folder" ] || { echo "check-layers: src/$folder is missing" >&2; bad=1; continue; }
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
        if ! [[ " ${may[$folder]} " == *" $target "* ]]; then
            echo "src/$file:$line: $folder may not include $target/ ($text)" >&2
            bad=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$folder" || true)
done

# Inside a folder the units' includes must form no circle: a unit that needs another is read
# after it. tsort names the units of a loop when there is one.
for folder in "${!may[@]}"; do
    [ -d "$folder" ] || continue
    edges=$(grep -rE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"'"$folder"'/[^"/]+\.h"' "$folder" \
                | sed -E 's#^'"$folder"'/([^:]+)\.(cpp|h):.*"'"$folder"'/([^"/]+)\.h".*#\1 \3#' \
                | awk '$1 != $2' || true)
    if ! loop=$(tsort <<<"$edges" 2>&1 >/dev/null) || [ -n "$loop" ]; then
        awk -v folder="$folder" '/input contains a loop/ { if (c) print c; c = "" ; next }
            { sub(/^tsort: /, ""); c = c ? c ", " $0 : $0 }
            END { if (c) print c }' <<<"$loop" \
            | while IFS= read -r circle; do echo "src/$folder: these units include each other in a circle: $circle" >&2; done
        bad=1
    fi
done

# Folders not in the table would escape the check.
for dir in */; do
    dir=${dir%/}
    [ -n "${may[$dir]+x}" ] || { echo "check-layers: src/$dir has no row in the layer table" >&2; bad=1; }
done

# The core is the standard library (and POSIX) only; only services may speak to SDL.
while IFS= read -r hit; do
    echo "src/$hit: the core uses the standard library only" >&2; bad=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Q|SDL)' game settings || true)
while IFS= read -r hit; do
    echo "src/$hit: only services/ may include SDL" >&2; bad=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<SDL' framework ui || true)

if [ $bad -ne 0 ]; then
    echo "check-layers: includes must point down the layers (see docs/architecture.md)" >&2
    exit 1
fi
echo "check-layers: every include points down, and no folder has a circle"
