#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Fuzzes the INI text functions alone for ten million inputs, a few minutes' work:
#   fuzz/run-long.sh [inputs]
# FUZZ_JOBS=n shares the inputs between n processes (one by default, so the run leaves a core
# to whatever else the machine does). Fails on any finding, which is kept in build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-10000000}
jobs=${FUZZ_JOBS:-1}
werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi

CC=clang CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCODEFUSE_WERROR=$werror >/dev/null
cmake --build build-fuzz --target initext_fuzz

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/corpus"

echo "== $runs inputs of the INI text target in $jobs process(es)"
start=$(date +%s%N)
pids=()
for ((j = 0; j < jobs; j++)); do
    share=$((runs / jobs + (j < runs % jobs ? 1 : 0)))
    # Each process adds what it finds to the shared scratch corpus and reloads the others'.
    build-fuzz/initext_fuzz -runs="$share" -max_len=512 -dict=fuzz/settings.dict -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=build-fuzz/initext_fuzz- \
        "$scratch/corpus" fuzz/corpus >"$scratch/job$j.log" 2>&1 &
    pids+=($!)
done

failed=0
for ((j = 0; j < jobs; j++)); do
    if ! wait "${pids[$j]}"; then
        echo "fuzz process $j found a fault:" >&2
        tail -n 40 "$scratch/job$j.log" >&2
        failed=1
    fi
done
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
[ $failed -eq 0 ] || exit 1

total=0
for ((j = 0; j < jobs; j++)); do
    done_runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/job$j.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$scratch/job$j.log")
    echo "process $j: $done_runs inputs, $rate inputs a second"
    total=$((total + done_runs))
done
echo "total: $total inputs in $((elapsed_ms / 1000)) s, $((total * 1000 / (elapsed_ms > 0 ? elapsed_ms : 1))) inputs a second, no finding"
if [ "$total" -lt "$runs" ]; then
    echo "fewer inputs ran than asked for" >&2
    exit 1
fi
