// SPDX-License-Identifier: MIT
#include "game/sources.h"

#include <chrono>
#include <cstdlib>

std::time_t StdTimeSource::now() const
{
    return std::time(nullptr);
}

std::tm StdTimeSource::localTime(std::time_t t) const
{
    // localtime only fails for times far outside any real clock; midnight is a harmless answer.
    // The reentrant form: plain localtime looks at the time zone file again on every call.
    std::tm local{};
    return ::localtime_r(&t, &local) ? local : std::tm{};
}

std::int64_t StdTimeSource::steadyMilliseconds() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
}

void StdRandomSource::seed(unsigned int value)
{
    std::srand(value);
}

int StdRandomSource::next()
{
    return std::rand();
}

std::uint32_t SteadyTickSource::milliseconds() const
{
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

TimeSource& DefaultTimeSource()
{
    static StdTimeSource source;
    return source;
}

RandomSource& DefaultRandomSource()
{
    static StdRandomSource source;
    return source;
}

const TickSource& DefaultTickSource()
{
    static SteadyTickSource source;
    return source;
}
