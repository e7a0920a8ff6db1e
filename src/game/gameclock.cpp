// SPDX-License-Identifier: MIT
// The two clocks beside the board: time of day and the countdown of the time limit.
#include "game/gamestate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "settings/gamesettings.h"

namespace {

// Copies text into a field of the given size, cutting it short if it would not fit. The
// values formatted here are always in range, so nothing is cut; the compiler cannot know.
template <std::size_t N>
void FitText(char (&field)[N], const char* text)
{
    const std::size_t length = std::min(std::strlen(text), N - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

// Writes value as "%02d" does and returns the end: two digits for the clocks' fields, which
// always fit them; every tick writes five, and snprintf costs a hundred times more.
char* PutTwoDigits(char* out, int value)
{
    if (value < 0 || value > 99)
        return out + std::sprintf(out, "%02d", value);
    out[0] = static_cast<char>('0' + value / 10);
    out[1] = static_cast<char>('0' + value % 10);
    return out + 2;
}

} // namespace

ClockTickResult GameState::ClockTick()
{
    const std::time_t now = m_time->now();
    const std::tm local = m_time->localTime(now);

    // A 12-hour dial without am/pm: 0 shows as 12, 13 to 23 as 1 to 11.
    int hours = local.tm_hour;
    if (hours > 12)
        hours -= 12;
    if (hours == 0)
        hours = 12;
    char formatted[40];  // room for any int in each field
    char* end = PutTwoDigits(PutTwoDigits(PutTwoDigits(formatted, hours), local.tm_min), local.tm_sec);
    *end = '\0';
    char currentText[sizeof m_currentTimeText];
    FitText(currentText, formatted);

    // Measured on the steady clock, so setting the system clock, either way, neither ends a
    // game early nor holds it open: only the time of day follows such a step.
    const std::int64_t elapsedMs = m_time->steadyMilliseconds() - m_startSteady;
    const std::int64_t elapsed = elapsedMs < 0 ? 0 : elapsedMs / 1000;
    const std::int64_t limit = std::int64_t{theSettings.GetTimeLimit()} * 60;
    const std::int64_t remaining = limit < elapsed ? 0 : limit - elapsed;

    // Never more than the limit, 15:00, so always four digits.
    const int minutes = static_cast<int>(remaining / 60);
    const int seconds = static_cast<int>(remaining % 60);
    end = PutTwoDigits(PutTwoDigits(formatted, minutes), seconds);
    *end = '\0';
    char remainingText[sizeof m_remainingTimeText];
    FitText(remainingText, formatted);

    ClockTickResult result;
    if (std::strcmp(currentText, m_currentTimeText) != 0
        || std::strcmp(remainingText, m_remainingTimeText) != 0) {
        FitText(m_currentTimeText, currentText);
        FitText(m_remainingTimeText, remainingText);
        result.changed = true;
    }
    // Decided on this tick's values, whether or not the texts changed.
    result.expired = m_outcomeShowing == 0 && remaining == 0;
    return result;
}
