// SPDX-License-Identifier: MIT
// The settings are never cached: the clock reads the time limit on every one-second tick,
// and a new game or a repaint reads the number of guesses over and over. These measure what
// one such read costs.

#include <cstdint>

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "confighome.h"
#include "settings/gamesettings.h"

namespace {

void BM_GetTimeLimit_TypicalFile(benchmark::State& state)
{
    const testsupport::ConfigHome config(bench::kTypicalSettings);
    for (auto _ : state)
        benchmark::DoNotOptimize(theSettings.GetTimeLimit());
}
BENCHMARK(BM_GetTimeLimit_TypicalFile);

void BM_GetTimeLimit_NoFile(benchmark::State& state)
{
    const testsupport::ConfigHome config;
    for (auto _ : state)
        benchmark::DoNotOptimize(theSettings.GetTimeLimit());
}
BENCHMARK(BM_GetTimeLimit_NoFile);

// A new game reads the duplicates switch four times and the number of guesses twelve times.
void BM_NewGameReads(benchmark::State& state)
{
    const testsupport::ConfigHome config(bench::kTypicalSettings);
    for (auto _ : state) {
        for (int i = 0; i < 4; ++i)
            benchmark::DoNotOptimize(theSettings.GetDuplicates());
        for (int i = 0; i < 12; ++i)
            benchmark::DoNotOptimize(theSettings.GetNumberOfGuesses());
    }
}
BENCHMARK(BM_NewGameReads);

// Writes are rare (a dialog's OK) but go to the disk with fsync; this shows their cost.
void BM_SetTimeLimit(benchmark::State& state)
{
    const testsupport::ConfigHome config(bench::kTypicalSettings);
    std::int16_t minutes = 1;
    for (auto _ : state) {
        const ProfileWriteResult result = theSettings.SetTimeLimit(minutes);
        if (!result.ok)
            state.SkipWithError(result.message().c_str());
        minutes = static_cast<std::int16_t>(minutes % 15 + 1);
    }
}
BENCHMARK(BM_SetTimeLimit)->Unit(benchmark::kMicrosecond);

} // namespace
