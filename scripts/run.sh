#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
echo "run: the game window is not built yet; scripts/test.sh builds and tests what exists." >&2
exit 1
