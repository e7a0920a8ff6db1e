// SPDX-License-Identifier: MIT
// The settings are never cached: the clock reads the time limit on every one-second tick,
// and a new game or a repaint reads the number of guesses over and over. These measure what
// one such read costs.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "benchsupport.h"
#include "confighome.h"
#include "settings/gamesettings.h"
#include "settings/profile.h"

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

// The floor a read is measured against: what any reader of the file must pay, C open, one
// read and close of the same five-line file.
void FloorRead(const char* path)
{
    char buffer[4096];
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
    benchmark::DoNotOptimize(buffer);
    ::close(fd);
}

void BM_GetTimeLimit_TypicalFile_Floor(benchmark::State& state)
{
    const testsupport::ConfigHome config(bench::kTypicalSettings);
    const std::string path = ProfileFilePath();
    for (auto _ : state)
        FloorRead(path.c_str());
}
BENCHMARK(BM_GetTimeLimit_TypicalFile_Floor);

// GetTimeLimit and the floor in alternating batches of one run, so both see the same machine;
// the ratio of their medians is the figure that counts.
void BM_GetTimeLimit_RatioToFloor(benchmark::State& state)
{
    const testsupport::ConfigHome config(bench::kTypicalSettings);
    const std::string path = ProfileFilePath();
    constexpr int kBatch = 200;
    using Clock = std::chrono::steady_clock;
    std::vector<double> reads;
    std::vector<double> floors;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            benchmark::DoNotOptimize(theSettings.GetTimeLimit());
        reads.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch);
        start = Clock::now();
        for (int i = 0; i < kBatch; ++i)
            FloorRead(path.c_str());
        floors.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kBatch);
    }
    const auto median = [](std::vector<double>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    if (reads.empty())
        return;
    const double read = median(reads);
    const double floor = median(floors);
    state.counters["read_ns"] = read;
    state.counters["floor_ns"] = floor;
    state.counters["ratio"] = read / floor;
}
BENCHMARK(BM_GetTimeLimit_RatioToFloor)->MinTime(2.0);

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
