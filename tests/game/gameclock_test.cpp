// SPDX-License-Identifier: MIT
#include "game/gamestate.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "fakesources.h"
#include "tempconfig.h"

namespace {

// Tests GameState::ClockTick, which fills a six-digit twelve-hour time-of-day text and a
// four-digit MMSS countdown text, and reports whether either text changed and whether the limit
// has run out. The fixture writes settings of 12 guesses, no duplicates and a 15-minute limit,
// pins the fake time at 10:00:00 and starts a game. TickAt then moves the fake clock and ticks.
// The limit is read again at each tick, so tests rewrite settings between ticks. NewGame resets
// the start time and empties both texts.
class Clock : public TempConfigTest {
protected:
    void SetUp() override
    {
        TempConfigTest::SetUp();
        writeSettings(12, 0, 15, false);
        m_random.values = {0, 1, 2, 3};
        m_time.current = FakeTimeSource::AtTimeOfDay(10, 0, 0);
        m_state.NewGame();
    }

    ClockTickResult TickAt(std::time_t t)
    {
        m_time.current = t;
        return m_state.ClockTick();
    }

    std::string Current() const { return m_state.m_currentTimeText; }
    std::string Remaining() const { return m_state.m_remainingTimeText; }

    FakeTimeSource m_time;
    FakeRandomSource m_random;
    FakeTickSource m_ticks;
    // Declared after the fakes, so they are constructed before GameState takes their addresses.
    GameState m_state{&m_time, &m_random, &m_ticks};
};

TEST_F(Clock, TimeOfDayShowsOnATwelveHourDial)
{
    struct {
        int h, m, s;
        const char* text;
    } const cases[] = {
        {0, 0, 0, "120000"},  {0, 59, 59, "125959"}, {1, 0, 0, "010000"},
        {11, 59, 59, "115959"}, {12, 30, 0, "123000"}, {13, 5, 9, "010509"},
        {23, 59, 59, "115959"},
    };
    // Hours 0 and 12 both show as 12, and 13 shows as 01. Each case is a different second from the
    // one before, so every tick reports a change.
    for (const auto& c : cases) {
        const ClockTickResult r = TickAt(FakeTimeSource::AtTimeOfDay(c.h, c.m, c.s));
        EXPECT_TRUE(r.changed) << c.text;
        EXPECT_EQ(Current(), c.text);
    }
}

TEST_F(Clock, CountdownRunsFromTheStartOfTheGame)
{
    struct {
        int limit;
        int elapsed;
        const char* text;
        bool expired;
    } const cases[] = {
        {15, 0, "1500", false},   {15, 1, "1459", false},  {15, 899, "0001", false},
        {15, 900, "0000", true},  {15, 1000, "0000", true}, {1, 59, "0001", false},
        {1, 60, "0000", true},    {7, 61, "0559", false},
    };
    // Remaining is the limit times 60 less the elapsed seconds: limit 7 after 61 s leaves 359 s,
    // shown as 0559. It floors at 0000, and expiry starts exactly when elapsed reaches the limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "limit " << c.limit << ", elapsed " << c.elapsed);
        // Rewritten for each case without a new game, so the tick must use the new limit against
        // the same start time.
        writeSettings(12, 0, c.limit, false);
        const ClockTickResult r = TickAt(m_state.m_startTime + c.elapsed);
        EXPECT_EQ(Remaining(), c.text);
        EXPECT_EQ(r.expired, c.expired);
    }
}

TEST_F(Clock, OutcomeShowingHoldsBackExpiryButNotTheClocks)
{
    // While m_outcomeShowing is nonzero, expired stays false at and past the limit, yet the texts
    // keep updating.
    m_state.m_outcomeShowing = 1;
    const ClockTickResult atLimit = TickAt(m_state.m_startTime + 900);
    EXPECT_TRUE(atLimit.changed);
    EXPECT_FALSE(atLimit.expired);

    const ClockTickResult later = TickAt(m_state.m_startTime + 901);
    EXPECT_TRUE(later.changed);
    EXPECT_FALSE(later.expired);
    EXPECT_EQ(Remaining(), "0000");

    m_state.m_outcomeShowing = 0;
    // Once the outcome is cleared, the next tick past the limit reports expiry.
    EXPECT_TRUE(TickAt(m_state.m_startTime + 902).expired);
}

TEST_F(Clock, SecondTickInTheSameSecondReportsNoChange)
{
    const std::time_t t = m_state.m_startTime + 5;
    EXPECT_TRUE(TickAt(t).changed);
    const std::string current = Current();
    const std::string remaining = Remaining();
    // The same second gives identical texts, so changed is false.
    EXPECT_FALSE(TickAt(t).changed);
    EXPECT_EQ(Current(), current);
    EXPECT_EQ(Remaining(), remaining);
}

TEST_F(Clock, ExpiryIsReportedEvenWhenTheTextsDidNotChange)
{
    const std::time_t t = m_state.m_startTime + 900;
    EXPECT_TRUE(TickAt(t).expired);
    const ClockTickResult again = TickAt(t);
    // Expiry is reported on every tick past the limit, not only on the one whose text changed.
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(again.expired);
}

TEST_F(Clock, NewTimeLimitShowsAtTheNextTickInTheSameSecond)
{
    const std::time_t t = m_state.m_startTime + 10;
    TickAt(t);
    writeSettings(12, 0, 14, false);
    EXPECT_TRUE(TickAt(t).changed);
    // 14 minutes is 840 s, less 10 elapsed leaves 830 s, shown as 1350. That differs from 1450, so
    // changed is true within the same second.
    EXPECT_EQ(Remaining(), "1350");
}

TEST_F(Clock, FirstTickAfterNewGameReportsChanged)
{
    const std::time_t t = m_state.m_startTime;
    TickAt(t);
    m_state.NewGame(); // same second: the texts come out as before, but were emptied
    EXPECT_EQ(Current(), "");
    EXPECT_EQ(Remaining(), "");
    // Both texts were emptied, so recomputing them for the same second counts as a change.
    EXPECT_TRUE(TickAt(t).changed);
    EXPECT_EQ(Current(), "100000");
    EXPECT_EQ(Remaining(), "1500");
}

// Setting the system clock moves the time of day only: the countdown goes on as real time
// passes and the game ends when its minutes are up, not sooner or later.
TEST_F(Clock, ASystemClockStepMovesTheTimeOfDayButNotTheCountdown)
{
    struct {
        const char* name;
        std::time_t step;
    } const cases[] = {
        {"two hours forward", 2 * 3600},
        {"two hours back", -2 * 3600},
        {"ten minutes back", -600},
        {"a year forward", 86400L * 365},
        {"to before the epoch", -2'000'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_time.current = FakeTimeSource::AtTimeOfDay(10, 0, 0);
        m_state.NewGame();
        // One minute of play leaves 1400 before the clock is stepped.
        TickAt(m_time.current + 60);
        EXPECT_EQ(Remaining(), "1400");

        m_time.StepSystemClock(c.step);
        // Ticks right after the step. The countdown holds at 1400 and is not expired, even when
        // the wall clock jumps a year ahead or back past the epoch.
        const ClockTickResult stepped = m_state.ClockTick();
        EXPECT_FALSE(stepped.expired);
        EXPECT_EQ(Remaining(), "1400");
        // The countdown text stays four characters; a backward step adds no sign or extra digits.
        EXPECT_EQ(m_state.m_remainingTimeText[4], '\0');

        TickAt(m_time.current + 1);
        EXPECT_EQ(Remaining(), "1359");
        const std::tm local = m_time.localTime(m_time.current);
        char expectedTime[32];
        // The expected time of day comes from the fake's local time after the step, with the same
        // twelve-hour rule, so the time text follows the stepped clock.
        std::snprintf(expectedTime, sizeof expectedTime, "%02d%02d%02d",
                      local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12, local.tm_min, local.tm_sec);
        EXPECT_EQ(Current(), expectedTime);

        // The rest of the fifteen minutes, and not a second less, ends the game.
        EXPECT_FALSE(TickAt(m_time.current + 838).expired);
        // 60 + 1 + 838 = 899 s of play leave one second, and the next second makes 900, which
        // expires.
        EXPECT_EQ(Remaining(), "0001");
        EXPECT_TRUE(TickAt(m_time.current + 1).expired);
    }
}

// Whole seconds of real time count, wherever the game started within a second.
TEST_F(Clock, TheCountdownCountsWholeSecondsFromTheStart)
{
    // The start falls 700 ms into a second. Ticks 1.299 s and about 1.7 s later both show 1459,
    // although the wall-clock second has moved on by one and then two. At 2.0 s the countdown
    // shows 1458.
    m_time.extraMilliseconds = 700;
    m_state.NewGame();
    m_time.extraMilliseconds = 999;
    m_time.current += 1; // 1.299 s later
    m_state.ClockTick();
    EXPECT_EQ(Remaining(), "1459");
    m_time.extraMilliseconds = 400;
    m_time.current += 1; // 1.701 s after the start
    m_state.ClockTick();
    EXPECT_EQ(Remaining(), "1459");
    m_time.extraMilliseconds = 700;
    m_state.ClockTick();
    EXPECT_EQ(Remaining(), "1458");
}

} // namespace
