// SPDX-License-Identifier: MIT
#include "game/gamestate.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "settings/gamesettings.h"

GameState::GameState(TimeSource* time, RandomSource* random, const TickSource* ticks)
    : m_time(time ? time : &DefaultTimeSource())
    , m_random(random ? random : &DefaultRandomSource())
{
    // Only NewGame gives a game its values; until then the board reads as empty and the
    // clocks as blank rather than as whatever the memory held.
    std::fill(std::begin(m_guesses), std::end(m_guesses), kEmptyHole);
    std::fill(std::begin(m_code), std::end(m_code), std::int16_t{0});
    m_currentTimeText[0] = '\0';
    m_remainingTimeText[0] = '\0';

    // Seeded once per run, so all games of a run come from one sequence.
    const TickSource& tickSource = ticks ? *ticks : DefaultTickSource();
    m_random->seed(tickSource.milliseconds() & 0xFFFFu);
}

void GameState::NewGame()
{
    std::fill(std::begin(m_guesses), std::end(m_guesses), kEmptyHole);

    // Empty texts never equal a fresh tick's, so the next tick always repaints the clocks.
    m_currentTimeText[0] = '\0';
    m_remainingTimeText[0] = '\0';

    // The countdown runs from here, not from the first peg.
    m_startTime = m_time->now();
    m_startSteady = m_time->steadyMilliseconds();

    for (int i = 0; i < kHolesPerRow; ++i) {
        // Read once for every position, like every other use of a setting.
        const bool duplicates = theSettings.GetDuplicates() != 0;
        do {
            m_code[i] = static_cast<std::int16_t>(m_random->next() % kColorCount);
        } while (!duplicates && std::find(m_code, m_code + i, m_code[i]) != m_code + i);
    }

    m_outcomeShowing = 0;
}

PlacePegResult GameState::PlacePeg(std::int16_t colour)
{
    const int playable = kHolesPerRow * theSettings.GetNumberOfGuesses();
    for (int i = 0; i < playable; ++i) {
        if (m_guesses[i] == kEmptyHole) {
            m_guesses[i] = colour;
            const BoardResult board = EvaluateBoard();
            return {true, board.won, board.lost};
        }
    }
    // Only reachable when the guess count was lowered behind the window's back mid-game.
    return {};
}

std::int16_t GameState::CountExact(int row) const
{
    const std::int16_t* holes = m_guesses + kHolesPerRow * row;
    std::int16_t count = 0;
    for (int k = 0; k < kHolesPerRow; ++k) {
        if (holes[k] == m_code[k])
            ++count;
    }
    return count;
}

std::int16_t GameState::CountColorOnly(int row) const
{
    // Deliberately not the one-to-one matching some players expect: any number of holes
    // may count against the same code position.
    const std::int16_t* holes = m_guesses + kHolesPerRow * row;
    std::int16_t count = 0;
    for (int i = 0; i < kHolesPerRow; ++i) {
        const std::int16_t guess = holes[i];
        if (guess == m_code[i])
            continue;
        for (int j = 0; j < kHolesPerRow; ++j) {
            if (j != i && m_code[j] == guess && m_code[j] != holes[j]) {
                ++count;
                break;
            }
        }
    }
    return count;
}

BoardResult GameState::EvaluateBoard() const
{
    return EvaluateBoard(theSettings.GetNumberOfGuesses());
}

BoardResult GameState::EvaluateBoard(int guesses) const
{
    BoardResult result;
    int lastExact = 0;
    for (int row = 0; row < kRowCount; ++row) {
        if (m_guesses[kHolesPerRow * row + kHolesPerRow - 1] == kEmptyHole)
            continue;
        lastExact = CountExact(row);
        if (lastExact == kHolesPerRow)
            result.won = true;
    }
    // A win on the last allowed row is a win, not a loss.
    const int lastHole = kHolesPerRow * guesses - 1;
    result.lost = guesses > 0 && m_guesses[lastHole] != kEmptyHole && lastExact != kHolesPerRow;
    return result;
}

std::int16_t GameState::WinPercentage() const
{
    if (m_gamesWon == 0)
        return 0;
    // 328 wins times 100 no longer fits 16 bits.
    const std::int32_t percent = std::int32_t{m_gamesWon} * 100 / m_gamesPlayed;
    return static_cast<std::int16_t>(percent);
}

void GameState::RecordWin()
{
    if (m_gamesPlayed == std::numeric_limits<std::int16_t>::max())
        return;
    ++m_gamesPlayed;
    ++m_gamesWon;
}

void GameState::RecordLoss()
{
    if (m_gamesPlayed == std::numeric_limits<std::int16_t>::max())
        return;
    ++m_gamesPlayed;
}
