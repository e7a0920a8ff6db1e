#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fails when a source file under src/ includes a folder above its own layer, or when the core
# includes Qt or SDL. Each line of the table: a folder, then the folders it may include.
set -euo pipefail
cd "$(dirname "$0")/../src"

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
echo "check-layers: every include points down"
