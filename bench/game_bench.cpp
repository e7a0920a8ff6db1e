// SPDX-License-Identifier: MIT
// The game core's work on each tick and each completed row: the clock reads the time limit
// from the settings file every second, and the feedback counts run for every complete row on
// every repaint.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "confighome.h"
#include "game/gamestate.h"

namespace {

// A tick whose texts change, as one a second in play; includes its one time limit read.
void BM_ClockTick(benchmark::State& state)
{
    const testsupport::ConfigHome config(bench::kTypicalSettings);
    bench::SteppedTime time;
    GameState game(&time);
    game.NewGame();
    std::int64_t changed = 0;
    for (auto _ : state) {
        time.Step(game.m_startTime);
        const ClockTickResult tick = game.ClockTick();
        changed += tick.changed;
        benchmark::DoNotOptimize(tick);
    }
    // Should be 1: a tick that did not change the texts would be the cheaper path.
    state.counters["changed"] = benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ClockTick);

// Every code against every guess, duplicates allowed both sides: 6^4 x 6^4 pairs.
void BM_CountColorOnly_AllPairs(benchmark::State& state)
{
    constexpr int kCodes = 6 * 6 * 6 * 6;
    GameState game;
    const auto setRow = [](std::int16_t* holes, int index) {
        for (int k = 0; k < kHolesPerRow; ++k, index /= kColorCount)
            holes[k] = static_cast<std::int16_t>(index % kColorCount);
    };
    for (auto _ : state) {
        std::int64_t total = 0;
        for (int code = 0; code < kCodes; ++code) {
            setRow(game.m_code, code);
            for (int guess = 0; guess < kCodes; ++guess) {
                setRow(game.m_guesses, guess);
                benchmark::DoNotOptimize(game.m_guesses);
                total += game.CountColorOnly(0);
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kCodes * kCodes);
}
BENCHMARK(BM_CountColorOnly_AllPairs)->Unit(benchmark::kMillisecond);

} // namespace
