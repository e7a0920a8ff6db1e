// SPDX-License-Identifier: MIT
#pragma once

// Stand-ins for the game core's time, random and tick sources, so tests choose the codes
// and move the clock instead of waiting.

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include "game/sources.h"

// Calendar time is whatever the test sets; its local time of day is taken as seconds since
// local midnight, so tests need no time zone. The steady clock moves with every change of
// current, as real time passing would, except a step of the system clock.
class FakeTimeSource final : public TimeSource {
public:
    std::time_t current = 1'000'000'000;
    std::int64_t extraMilliseconds = 0; // steady time within the second

    // The system clock set by seconds (back when negative): the time of day jumps, the
    // steady clock does not.
    void StepSystemClock(std::time_t seconds)
    {
        current += seconds;
        m_stepped += seconds;
    }

    std::time_t now() const override { return current; }
    std::int64_t steadyMilliseconds() const override
    {
        return (static_cast<std::int64_t>(current) - m_stepped) * 1000 + extraMilliseconds;
    }
    std::tm localTime(std::time_t t) const override
    {
        const long long ofDay = ((static_cast<long long>(t) % 86400) + 86400) % 86400;
        std::tm local{};
        local.tm_hour = static_cast<int>(ofDay / 3600);
        local.tm_min = static_cast<int>(ofDay / 60 % 60);
        local.tm_sec = static_cast<int>(ofDay % 60);
        return local;
    }

    static std::time_t AtTimeOfDay(int h, int m, int s)
    {
        return std::time_t{86400} * 20000 + h * 3600 + m * 60 + s;
    }

private:
    std::int64_t m_stepped = 0;
};

// Hands out the given numbers in turn, then starts over; remembers every seed.
class FakeRandomSource final : public RandomSource {
public:
    std::vector<int> values{0, 1, 2, 3};
    std::vector<unsigned int> seeds;
    int draws = 0;
    std::function<void(int draw)> onDraw; // called before each draw, numbered from 0

    void seed(unsigned int value) override { seeds.push_back(value); }
    int next() override
    {
        if (onDraw)
            onDraw(draws);
        return values[static_cast<std::size_t>(draws++) % values.size()];
    }
};

class FakeTickSource final : public TickSource {
public:
    std::uint32_t ticks = 0;
    std::uint32_t milliseconds() const override { return ticks; }
};
