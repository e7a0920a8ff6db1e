#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds, and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then fuzzes the settings store for a minute
# (fuzz/run-long.sh fuzzes its INI text for longer).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

echo "== every include points down the layers"
scripts/check-layers.sh

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
jobs=$(nproc)

run() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DCODEFUSE_WERROR=$werror "$@"
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== build the game core alone: it must need nothing but the standard library"
cmake -S . -B build-core -G Ninja -DCODEFUSE_WERROR=$werror -DCODEFUSE_BUILD_UI=OFF -DCODEFUSE_BUILD_TESTS=OFF
cmake --build build-core -j "$jobs"

echo "== build and test (benchmarks are built, not run)"
run build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCODEFUSE_BUILD_BENCH=ON

echo "== build and test under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCODEFUSE_SANITIZE=ON

echo "== fuzz the settings store: replay the seed corpus, then half a minute of new inputs for"
echo "   the INI text alone and half a minute through real files"
CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCODEFUSE_WERROR=$werror
cmake --build build-fuzz -j "$jobs"
fuzz_corpus=$(mktemp -d)
trap 'rm -rf "$fuzz_corpus"' EXIT
fuzz() {
    local target=$1 max_len=$2
    build-fuzz/$target fuzz/corpus/*
    mkdir "$fuzz_corpus/$target"
    # New inputs go to a scratch folder; a finding is kept in build-fuzz/ and fails the run.
    build-fuzz/$target -max_total_time=30 -max_len="$max_len" -dict=fuzz/settings.dict -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/$target- \
        "$fuzz_corpus/$target" fuzz/corpus
}
fuzz initext_fuzz 512
fuzz settings_fuzz 4096
