// SPDX-License-Identifier: MIT
#pragma once

// One game of code breaking and the score of the current run: the board, the secret code,
// the counters and the two clock texts. The game window owns the only instance, calls the
// operations below in answer to the player and its timer, and draws what they leave here.

#include <cstdint>
#include <ctime>

#include "game/sources.h"

inline constexpr int kColorCount = 6;       // 0 red, 1 yellow, 2 green, 3 blue, 4 dark red, 5 magenta
inline constexpr int kRowCount = 12;
inline constexpr int kHolesPerRow = 4;
inline constexpr int kHoleCount = kRowCount * kHolesPerRow;
inline constexpr std::int16_t kEmptyHole = -1;

struct PlacePegResult {
    bool placed = false;
    bool won = false;
    bool lost = false;
};

struct BoardResult {
    bool won = false;
    bool lost = false;
};

struct ClockTickResult {
    bool changed = false; // both texts were replaced: repaint
    bool expired = false; // the time limit ran out while no outcome is showing
};

struct GameState {
    std::int16_t m_guesses[kHoleCount]; // hole 4r + k; kEmptyHole or a colour
    std::int16_t m_code[kHolesPerRow];
    std::int16_t m_gamesPlayed = 0;
    std::int16_t m_gamesWon = 0;
    char m_currentTimeText[7];   // hhmmss on a 12-hour dial, or empty until the next tick
    char m_remainingTimeText[5]; // mmss left, or empty until the next tick
    std::time_t m_startTime = 0;      // by the calendar, as the player saw it
    std::int64_t m_startSteady = 0;   // on the steady clock: the countdown runs from here
    std::int16_t m_outcomeShowing = 0; // 1 while a win or loss is announced: time cannot end the game

    // Seeds the random source once, from the low 16 bits of the tick count. Sources not
    // given are the standard library's; given ones must outlive this object.
    explicit GameState(TimeSource* time = nullptr, RandomSource* random = nullptr,
                       const TickSource* ticks = nullptr);

    // Empty board and clock texts, countdown from now, a fresh code. Leaves the counters alone.
    void NewGame();

    // Puts colour into the first empty playable hole and evaluates the board. Nothing is
    // placed (all false) when every playable hole is already filled.
    PlacePegResult PlacePeg(std::int16_t colour);

    // Feedback for a complete row.
    std::int16_t CountExact(int row) const;
    // Holes that are not exact and whose colour the code holds at a position that is not
    // exact either. Code positions are not used up: two holes may count against one.
    std::int16_t CountColorOnly(int row) const;

    BoardResult EvaluateBoard() const;
    // The same rule for a guess count the caller has already read from the settings.
    BoardResult EvaluateBoard(int guesses) const;

    // Percentage of finished games won, truncated; 0 when none won.
    std::int16_t WinPercentage() const;

    // The caller counts the end of every game with one of these. Both counters stop at
    // 32767 games played, so won never exceeds played and neither wraps negative.
    void RecordWin();
    void RecordLoss();

    // Called once a second: refreshes the two clock texts and reports whether they changed
    // and whether the time limit has run out.
    ClockTickResult ClockTick();

private:
    TimeSource* m_time;
    RandomSource* m_random;
};
