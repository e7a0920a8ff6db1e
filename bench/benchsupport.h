// SPDX-License-Identifier: MIT
#pragma once

// What the benchmarks share beyond the tests' support folder: typical settings and a clock
// moved by hand.

#include <cstdint>
#include <ctime>

#include "game/sources.h"

namespace bench {

// Not a game default: every value differs from its default, so each read parses a real line.
inline const char kTypicalSettings[] =
    "[Codefuse]\nNumberOfGuesses=10\nDuplicates=1\nTimeLimit=7\nSound Effects=1\n";

// Calendar time that the benchmark moves by hand, so every tick it measures is one that
// changes the clock texts, and none runs the time limit out.
class SteppedTime final : public TimeSource {
public:
    std::time_t current = 1'000'000'000;

    std::time_t now() const override { return current; }
    std::int64_t steadyMilliseconds() const override { return static_cast<std::int64_t>(current) * 1000; }
    // The real conversion, so a tick costs what it costs in the game.
    std::tm localTime(std::time_t t) const override
    {
        std::tm local{};
        ::localtime_r(&t, &local);
        return local;
    }

    // The next second of a game started at start, wrapping before a minute has passed: both
    // texts change on every call and no time limit (one minute at least) runs out.
    void Step(std::time_t start) { current = start + 1 + (current - start) % 59; }
};

} // namespace bench
