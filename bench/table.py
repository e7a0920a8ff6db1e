#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Prints run.sh's table: the whole-program measures it recorded, then every Google Benchmark
# pair BM_X / BM_X_Floor found in the JSON outputs (bench/README.md), with their targets.
# Usage: table.py results.tsv targets.tsv [benchmark.json ...]
import json
import statistics
import sys
from collections import defaultdict

# (measure key, floor: "floor" the bare dialog or "fairfloor" the game-like window, label, unit,
# largest ratio accepted or None, extra target text)
WHOLE = [
    ("mapped", "floor", "Launch → window mapped in Xvfb", "ms", 1.15, ""),
    ("frame", "floor", "Launch → first complete frame", "ms", 1.10, ""),
    ("hwm", "floor", "Peak memory (VmHWM)", "MB", 1.08, ""),
    ("hwm", "fairfloor", "Peak memory (VmHWM), fair floor", "MB", 1.0, ""),
    ("insnfirst", "floor", "Instructions, exec → first frame", "M", 1.10, ""),
    ("insnfirst", "fairfloor", "Instructions, exec → first frame, fair floor", "M", 0.95, ""),
    ("insntick", "floor", "Instructions per idle second (bare floor with its clock)", "k", None, "–"),
    ("insntick", "fairfloor", "Instructions per idle second, fair floor", "k", 1.2, ""),
    ("idlecpu", "floor", "Idle CPU per minute (1 s clock running)", "s", 1.2, ""),
    ("wakeups", "floor", "Idle wake-ups per second", "/s", None, "≤ 5 /s"),
]
# Instruction counts are printed in millions or thousands.
SCALE = {"M": 1e6, "k": 1e3}


def fmt_time(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def main():
    results, targets_file, *jsons = sys.argv[1:]
    values = defaultdict(lambda: defaultdict(list))
    with open(results) as f:
        for line in f:
            key, who, value = line.rstrip("\n").split("\t")
            if value:
                values[key][who].append(float(value))

    rows = []
    for key, floor_who, label, unit, target, text in WHOLE:
        if not values[key]["game"] or not values[key][floor_who]:
            continue
        game = statistics.median(values[key]["game"])
        floor = statistics.median(values[key][floor_who])
        ratio = game / floor if floor else float("inf")
        if target is not None:
            ok = ratio <= target
            target_text = f"≤ {target}"
        elif key == "wakeups":
            ok = game <= 5
            target_text = text
        else:
            ok = True
            target_text = text
        scale = SCALE.get(unit, 1)
        rows.append((label, f"{game / scale:.4g} {unit}", f"{floor / scale:.4g} {unit}", f"{ratio:.3f}"
                     if unit in SCALE else f"{ratio:.2f}", target_text, ok))
    if "build" in values:
        after = statistics.median(values["build"]["ON"])
        before = statistics.median(values["build"]["OFF"])
        ratio = after / before
        rows.append(("Clean configure + build of codefuse, 2 cores (floor column: before, unity off)",
                     f"{after:.1f} s", f"{before:.1f} s", f"{ratio:.2f}", "≤ 0.5", ratio <= 0.5))

    targets = {}
    with open(targets_file) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            name, limit, *_ = line.rstrip("\n").split("\t")
            targets[name] = float(limit)

    medians = {}
    for path in jsons:
        with open(path) as f:
            for b in json.load(f)["benchmarks"]:
                if b.get("run_type") == "aggregate" and b.get("aggregate_name") == "median":
                    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
                    medians[b["run_name"]] = b["real_time"] * scale
    def split(run):
        name, _, args = run.partition("/")
        return name, args
    floors = {split(r): t for r, t in medians.items() if split(r)[0].endswith("_Floor")}
    paired = set()
    for run, game in sorted(medians.items()):
        name, args = split(run)
        if name.endswith("_Floor"):
            continue
        floor_key = (name + "_Floor", args) if (name + "_Floor", args) in floors else (name + "_Floor", "")
        if floor_key not in floors:
            continue
        paired.add(floor_key)
        floor = floors[floor_key]
        ratio = game / floor
        limit = targets.get(name)
        rows.append((run, fmt_time(game), fmt_time(floor), f"{ratio:.2f}",
                     f"≤ {limit:g}" if limit is not None else "–", limit is None or ratio <= limit))
    if jsons and not paired:
        print("table.py: no benchmark pair BM_X / BM_X_Floor found", file=sys.stderr)
    for key in sorted(set(floors) - paired):
        print(f"table.py: {key[0]}{'/' + key[1] if key[1] else ''} has no measure to pair with", file=sys.stderr)

    print("| Measure | Game | Floor | Ratio | Target | Met |")
    print("|---|---|---|---|---|---|")
    for label, game, floor, ratio, target, ok in rows:
        print(f"| {label} | {game} | {floor} | {ratio} | {target} | {'yes' if ok else 'NO'} |")

    # The instruction counts are meant to repeat: their spread over the runs.
    spreads = []
    for key, name in (("insnfirst", "first frame"), ("insntick", "idle tick")):
        for who in ("game", "floor", "fairfloor"):
            runs = values[key][who]
            if len(runs) > 1:
                spread = (max(runs) - min(runs)) / statistics.median(runs) * 100
                spreads.append(f"{name} {who} {spread:.3f} %")
    if spreads:
        print()
        print("Spread of the instruction counts ((max − min) / median): " + ", ".join(spreads))


if __name__ == "__main__":
    main()
