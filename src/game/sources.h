// SPDX-License-Identifier: MIT
#pragma once

// The game core's only contacts with the outside world: calendar time and a steady clock,
// the random generator and the millisecond tick count. The program uses the standard library's;
// tests hand in their own so they can drive time and choose the codes.

#include <cstdint>
#include <ctime>

class TimeSource {
public:
    virtual ~TimeSource() = default;
    // Calendar time in whole seconds, as std::time gives it.
    virtual std::time_t now() const = 0;
    // The local time of day of t, as std::localtime gives it.
    virtual std::tm localTime(std::time_t t) const = 0;
    // Milliseconds from some fixed moment on a clock that only real time moves: setting the
    // system clock, either way, leaves it alone. Games are timed on it.
    virtual std::int64_t steadyMilliseconds() const = 0;
};

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(unsigned int value) = 0;
    // A non-negative number, as std::rand gives it.
    virtual int next() = 0;
};

class TickSource {
public:
    virtual ~TickSource() = default;
    // Milliseconds since some fixed moment; wraps like any tick count.
    virtual std::uint32_t milliseconds() const = 0;
};

// std::time and std::localtime; std::chrono::steady_clock for the steady clock.
class StdTimeSource final : public TimeSource {
public:
    std::time_t now() const override;
    std::tm localTime(std::time_t t) const override;
    std::int64_t steadyMilliseconds() const override;
};

// std::srand and std::rand.
class StdRandomSource final : public RandomSource {
public:
    void seed(unsigned int value) override;
    int next() override;
};

// std::chrono::steady_clock in milliseconds.
class SteadyTickSource final : public TickSource {
public:
    std::uint32_t milliseconds() const override;
};

// Shared instances of the standard sources, for objects built without sources of their own.
TimeSource& DefaultTimeSource();
RandomSource& DefaultRandomSource();
const TickSource& DefaultTickSource();
