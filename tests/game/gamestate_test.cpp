// SPDX-License-Identifier: MIT
#include "game/gamestate.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <set>

#include <gtest/gtest.h>

#include "fakesources.h"
#include "tempconfig.h"

namespace {

// Tests GameState's scoring of a guess row, code drawing, peg placement, end-of-game evaluation
// and win/loss counters. The helpers write pegs straight into m_guesses and m_code, so the
// counting tests need no game. CountingRule checks CountExact and CountColorOnly on worked
// examples, then against a reference rule for every code and guess. The Game fixture draws codes
// from fake random values and reads guesses, duplicates and time limit from writeSettings, which
// several tests change mid-game. The Score tests set counters directly.
constexpr std::int16_t R = 0, Y = 1, G = 2, B = 3, D = 4, M = 5;
using Pegs = std::array<std::int16_t, 4>;

// Row r occupies holes 4r to 4r + 3 of m_guesses.
void SetRow(GameState& state, int row, const Pegs& pegs)
{
    std::copy(pegs.begin(), pegs.end(), state.m_guesses + 4 * row);
}

void SetCode(GameState& state, const Pegs& code)
{
    std::copy(code.begin(), code.end(), state.m_code);
}

// Reads index as four base-6 digits, lowest first, so 0 to 1295 covers every code: 7 gives {Y, Y,
// R, R}.
Pegs Decode(int index)
{
    Pegs pegs{};
    for (auto& peg : pegs) {
        peg = static_cast<std::int16_t>(index % 6);
        index /= 6;
    }
    return pegs;
}

// ---- The counting rule ------------------------------------------------------------------

struct CountCase {
    Pegs code;
    Pegs guess;
    int exact;
    int colourOnly;
};

class CountingRule : public ::testing::Test {
protected:
    FakeTimeSource m_time;
    FakeRandomSource m_random;
    FakeTickSource m_ticks;
    GameState m_state{&m_time, &m_random, &m_ticks};
};

TEST_F(CountingRule, WorkedExamplesScoreByTheGamesOwnRule)
{
    // In the first example only position 1 matches. The code's non-exact colours are R, B and Y,
    // so the guess's G at 0 does not count but both of its Rs do. That gives 2 colour-only, where
    // the usual one-to-one rule gives 1.
    const CountCase cases[] = {
        {{R, G, B, Y}, {G, G, R, R}, 1, 2},
        {{R, G, B, Y}, {G, R, R, B}, 0, 4},
        {{R, R, G, B}, {G, R, R, R}, 1, 3},
        {{R, G, B, Y}, {R, R, R, R}, 1, 0},
        {{R, G, B, Y}, {Y, B, G, R}, 0, 4},
        {{R, R, G, G}, {G, G, R, R}, 0, 4},
        {{R, G, B, Y}, {R, G, B, Y}, 4, 0},
    };
    // D and M appear in no example code, so a count read from a noise row would not match.
    for (const auto& c : cases) {
        // Each example in a different row, the others filled with noise, so a count that
        // reads the wrong row shows.
        for (int row = 0; row < kRowCount; ++row)
            SetRow(m_state, row, {M, D, M, D});
        SetCode(m_state, c.code);
        // Example i goes into row i + 3, so rows 3 to 9 are used.
        const int row = static_cast<int>(&c - cases) + 3;
        SetRow(m_state, row, c.guess);
        SCOPED_TRACE(::testing::Message() << "example " << (&c - cases) + 1);
        EXPECT_EQ(m_state.CountExact(row), c.exact);
        EXPECT_EQ(m_state.CountColorOnly(row), c.colourOnly);
    }
}

TEST_F(CountingRule, HoldsForEveryCodeAndGuess)
{
    // 1296 codes times 1296 guesses is every pair. The row shifts with the indexes, so all rows
    // are exercised.
    for (int codeIndex = 0; codeIndex < 1296; ++codeIndex) {
        const Pegs code = Decode(codeIndex);
        SetCode(m_state, code);
        for (int guessIndex = 0; guessIndex < 1296; ++guessIndex) {
            const Pegs guess = Decode(guessIndex);
            const int row = (codeIndex + guessIndex) % kRowCount;
            SetRow(m_state, row, guess);

            int exact = 0;
            std::array<int, 6> codeLeft{}, guessLeft{};
            for (int k = 0; k < 4; ++k) {
                if (code[k] == guess[k]) {
                    ++exact;
                } else {
                    // Colours at non-exact positions, counted separately for the code and the
                    // guess.
                    ++codeLeft[code[k]];
                    ++guessLeft[guess[k]];
                }
            }
            // One code peg per guess peg, the usual way.
            int common = 0;
            for (int c = 0; c < 6; ++c)
                common += std::min(codeLeft[c], guessLeft[c]);
            // The game's rule in one sentence: non-exact holes whose colour the code holds at
            // a non-exact position, each hole counted once, code positions never used up.
            int ours = 0;
            for (int k = 0; k < 4; ++k)
                ours += code[k] != guess[k] && codeLeft[guess[k]] > 0;

            const int gotExact = m_state.CountExact(row);
            const int gotColourOnly = m_state.CountColorOnly(row);
            // Beyond matching the reference, colour-only must not fall below the one-to-one count,
            // and exact plus colour-only must stay within 4.
            if (gotExact != exact || gotColourOnly != ours || gotExact + gotColourOnly > 4
                || gotColourOnly < common) {
                // FAIL is fatal and returns, so the first bad pair is reported alone instead of
                // possibly 1,679,616 failures.
                FAIL() << "code " << codeIndex << " guess " << guessIndex << ": exact "
                       << gotExact << " (want " << exact << "), colour-only " << gotColourOnly
                       << " (want " << ours << ", common rule " << common << ")";
            }
            // Empties the row again before it is reused for a later pair.
            SetRow(m_state, row, {kEmptyHole, kEmptyHole, kEmptyHole, kEmptyHole});
        }
    }
}

// ---- Games: drawing the code, placing pegs, the end of a game ------------------------

class Game : public TempConfigTest {
protected:
    void SetUp() override
    {
        TempConfigTest::SetUp();
        m_random.values = {0, 1, 2, 3}; // code red, yellow, green, blue
    }

    // Places the pegs in turn; every peg but the last must be placed without an outcome.
    PlacePegResult Play(const Pegs& pegs)
    {
        // Each of the first three pegs must be accepted without ending the game. Only the fourth
        // completes the row and can decide it.
        for (int k = 0; k < 3; ++k) {
            const PlacePegResult r = m_state.PlacePeg(pegs[k]);
            EXPECT_TRUE(r.placed && !r.won && !r.lost) << "peg " << k;
        }
        return m_state.PlacePeg(pegs[3]);
    }

    static constexpr Pegs kRight{R, Y, G, B};
    // Same colours as kRight, each in a wrong place, so it never wins and scores no exact pegs.
    static constexpr Pegs kWrong{Y, R, B, G};

    FakeTimeSource m_time;
    FakeRandomSource m_random;
    FakeTickSource m_ticks;
    GameState m_state{&m_time, &m_random, &m_ticks};
};

TEST_F(Game, IsSeededOnceFromTheLow16BitsOfTheTickCount)
{
    writeSettings(12, 0, 15, false);
    FakeRandomSource random;
    random.values = {0, 1, 2, 3};
    // Only 0x1234, the low 16 bits, may be used as the seed. The second game, with ticks 0x5678,
    // must not reseed, so seeds holds a single value.
    m_ticks.ticks = 0xABCD1234u;
    GameState state(&m_time, &random, &m_ticks);
    state.NewGame();
    m_ticks.ticks = 0x5678u;
    state.NewGame();
    EXPECT_EQ(random.seeds, std::vector<unsigned int>{0x1234u});
}

TEST_F(Game, CodeWithoutDuplicatesRedrawsRepeatedColours)
{
    writeSettings(12, 0, 15, false);
    m_random.values = {8, 2, 14, 3, 9, 1, 5}; // modulo 6: 2, 2, 2, 3, 3, 1, 5
    // A draw whose colour is already in the code is dropped: 2 gives G, the next two 2s are
    // dropped, 3 gives B, 3 is dropped, then 1 gives Y and 5 gives M, seven draws in all.
    m_state.NewGame();
    EXPECT_EQ(Pegs(std::to_array(m_state.m_code)), (Pegs{G, B, Y, M}));
    EXPECT_EQ(m_random.draws, 7);
}

TEST_F(Game, CodeWithDuplicatesTakesOneDrawPerPosition)
{
    writeSettings(12, 1, 15, false);
    m_random.values = {8, 2, 14, 3, 9, 1, 5};
    m_state.NewGame();
    // Each draw fills the next position, so only 8, 2, 14 and 3 are used.
    EXPECT_EQ(Pegs(std::to_array(m_state.m_code)), (Pegs{G, G, G, B}));
    EXPECT_EQ(m_random.draws, 4);
}

TEST_F(Game, DuplicatesSettingIsReadForEveryCodePosition)
{
    writeSettings(12, 1, 15, false);
    m_random.values = {0, 0, 0, 0, 1, 2};
    // Switches duplicates off from inside the draw callback when draw 1 happens.
    m_random.onDraw = [this](int draw) {
        if (draw == 1)
            writeSettings(12, 0, 15, false);
    };
    // After the switch, position 2 rejects the remaining two 0s, since R is already present, and
    // takes 1. Position 3 takes 2.
    m_state.NewGame();
    // Positions 0 and 1 were drawn with repeats allowed, 2 and 3 without.
    EXPECT_EQ(Pegs(std::to_array(m_state.m_code)), (Pegs{R, R, Y, G}));
}

TEST_F(Game, StandardGeneratorHonoursTheDuplicatesSetting)
{
    // With no random source passed, the codes are not known in advance, so only their properties
    // are checked.
    GameState state(&m_time, nullptr, &m_ticks);
    writeSettings(12, 0, 15, false);
    for (int game = 0; game < 300; ++game) {
        state.NewGame();
        std::set<int> colours(std::begin(state.m_code), std::end(state.m_code));
        ASSERT_EQ(colours.size(), 4u) << "game " << game;
        ASSERT_TRUE(*colours.begin() >= 0 && *colours.rbegin() <= 5);
    }
    // About 72% of codes with repeats allowed hold a repeat; 300 games without one would
    // mean the setting is ignored.
    writeSettings(12, 1, 15, false);
    // A repeat has chance 1 - 6*5*4*3/1296 = 1 - 360/1296, about 0.72, so 300 games without one
    // has chance about 0.28^300.
    int withRepeat = 0;
    for (int game = 0; game < 300; ++game) {
        state.NewGame();
        std::set<int> colours(std::begin(state.m_code), std::end(state.m_code));
        withRepeat += colours.size() < 4;
    }
    EXPECT_GT(withRepeat, 0);
}

TEST_F(Game, NewGameClearsTheGameButKeepsTheScore)
{
    writeSettings(12, 0, 15, false);
    m_state.NewGame();
    Play(kWrong);
    m_state.ClockTick();
    // Leaves state for NewGame to clear: pegs, clock texts, a showing outcome, one win and one
    // loss, and the clock moved 500 s on.
    m_state.m_outcomeShowing = 1;
    m_state.RecordWin();
    m_state.RecordLoss();
    m_time.current += 500;

    m_state.NewGame();

    EXPECT_TRUE(std::all_of(std::begin(m_state.m_guesses), std::end(m_state.m_guesses),
                            [](std::int16_t hole) { return hole == kEmptyHole; }));
    EXPECT_EQ(m_state.m_currentTimeText[0], '\0');
    EXPECT_EQ(m_state.m_remainingTimeText[0], '\0');
    // The start time is taken again from the time source, 500 s after the first game's.
    EXPECT_EQ(m_state.m_startTime, m_time.current);
    EXPECT_EQ(m_state.m_outcomeShowing, 0);
    EXPECT_EQ(m_state.m_gamesPlayed, 2);
    EXPECT_EQ(m_state.m_gamesWon, 1);
}

TEST_F(Game, WithOneGuessTheFirstRowEndsTheGame)
{
    writeSettings(1, 0, 15, false);
    m_state.NewGame();
    const PlacePegResult won = Play(kRight);
    EXPECT_TRUE(won.placed && won.won && !won.lost);

    m_state.NewGame();
    // R Y G Y misses the code only in its last position, so with one guess it loses.
    const PlacePegResult lost = Play({R, Y, G, Y});
    EXPECT_TRUE(lost.placed && !lost.won && lost.lost);
}

TEST_F(Game, WithTwelveGuessesTheLastRowCanStillWin)
{
    writeSettings(12, 0, 15, false);
    m_state.NewGame();
    for (int row = 0; row < 11; ++row) {
        const PlacePegResult r = Play(kWrong);
        ASSERT_TRUE(r.placed && !r.won && !r.lost) << "row " << row;
    }
    const PlacePegResult last = Play(kRight);
    EXPECT_TRUE(last.placed && last.won && !last.lost);
}

TEST_F(Game, WithTwelveGuessesAWrongLastRowLoses)
{
    writeSettings(12, 0, 15, false);
    m_state.NewGame();
    for (int row = 0; row < 11; ++row)
        Play(kWrong);
    const PlacePegResult last = Play(kWrong);
    EXPECT_TRUE(last.placed && !last.won && last.lost);
    // Every hole of every row holds kWrong's colours in order.
    for (int hole = 0; hole < kHoleCount; ++hole)
        EXPECT_EQ(m_state.m_guesses[hole], kWrong[hole % 4]) << "hole " << hole;
}

TEST_F(Game, PegIntoAFullBoardChangesNothing)
{
    for (int guesses : {1, 12}) {
        SCOPED_TRACE(::testing::Message() << guesses << " guesses");
        writeSettings(guesses, 0, 15, false);
        m_state.NewGame();
        for (int row = 0; row < guesses; ++row)
            Play(kWrong);
        // Copy of the whole state before the refused peg, to compare the board against afterwards.
        GameState before = m_state;
        const PlacePegResult r = m_state.PlacePeg(M);
        EXPECT_FALSE(r.placed || r.won || r.lost);
        EXPECT_TRUE(std::equal(std::begin(before.m_guesses), std::end(before.m_guesses),
                               std::begin(m_state.m_guesses)));
    }
}

TEST_F(Game, LoweringTheGuessesMidGameStopsFurtherPegs)
{
    writeSettings(12, 0, 15, false);
    m_state.NewGame();
    Play(kWrong);
    Play(kWrong);
    // Two rows are already complete when the allowed guesses drop to 1.
    writeSettings(1, 0, 15, false);
    const PlacePegResult r = m_state.PlacePeg(R);
    EXPECT_FALSE(r.placed || r.won || r.lost);
    // Hole 8 is the first hole of the third row, where the peg would have gone.
    EXPECT_EQ(m_state.m_guesses[8], kEmptyHole);
}

struct BoardCase {
    const char* name;
    int guesses;
    std::vector<Pegs> rows;
    int partialHoles; // pegs of kWrong after the complete rows
    bool won;
    bool lost;
};

TEST_F(Game, EvaluateBoardTakesTheLastCompleteRowOfAllTwelve)
{
    // With three of four pegs in the only allowed row, the game is neither won nor lost. In the
    // last case a caller gets both flags set at once.
    const BoardCase cases[] = {
        {"empty board", 12, {}, 0, false, false},
        {"one wrong row of twelve", 12, {kWrong}, 0, false, false},
        {"one exact row of twelve", 12, {kRight}, 0, true, false},
        {"last allowed row not complete", 1, {}, 3, false, false},
        {"one wrong row of one", 1, {kWrong}, 0, false, true},
        {"one exact row of one", 1, {kRight}, 0, true, false},
        // Only reachable when the guesses are lowered mid-game: the last complete row
        // decides the loss, any complete exact row the win.
        {"exact row after the allowed one", 1, {kWrong, kRight}, 0, true, false},
        {"wrong row after an exact allowed one", 1, {kRight, kWrong}, 0, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSettings(c.guesses, 0, 15, false);
        m_state.NewGame();
        for (std::size_t row = 0; row < c.rows.size(); ++row)
            SetRow(m_state, static_cast<int>(row), c.rows[row]);
        // The partial pegs start at the first hole after the complete rows.
        for (int k = 0; k < c.partialHoles; ++k)
            m_state.m_guesses[4 * c.rows.size() + k] = kWrong[k];
        const BoardResult r = m_state.EvaluateBoard();
        EXPECT_EQ(r.won, c.won);
        EXPECT_EQ(r.lost, c.lost);
    }
}

// ---- The score ---------------------------------------------------------------------------

TEST(Score, StartsAtZero)
{
    FakeRandomSource random;
    // These score tests run with a null time source and only a fake random source.
    GameState state(nullptr, &random);
    EXPECT_EQ(state.m_gamesPlayed, 0);
    EXPECT_EQ(state.m_gamesWon, 0);
    // No games played gives 0 rather than a division by zero.
    EXPECT_EQ(state.WinPercentage(), 0);
}

TEST(Score, WinsAndLossesCountGamesPlayed)
{
    FakeRandomSource random;
    GameState state(nullptr, &random);
    state.RecordWin();
    state.RecordLoss();
    state.RecordLoss();
    EXPECT_EQ(state.m_gamesPlayed, 3);
    EXPECT_EQ(state.m_gamesWon, 1);
    EXPECT_EQ(state.WinPercentage(), 33);
}

TEST(Score, WinPercentageTruncatesAndDoesNotOverflow)
{
    struct {
        int won, played, percent;
    } const cases[] = {
        {0, 0, 0},     {0, 7, 0},     {1, 3, 33},        {2, 3, 66},          {1, 1, 100},
        {327, 327, 100}, {328, 400, 82}, {1000, 3001, 33}, {32767, 32767, 100},
    };
    FakeRandomSource random;
    GameState state(nullptr, &random);
    // Percentages truncate: 2 of 3 gives 66 and 1000 of 3001 gives 33. 32767 of 32767 gives 100,
    // although 32767 times 100 does not fit in 16 bits.
    for (const auto& c : cases) {
        state.m_gamesWon = static_cast<std::int16_t>(c.won);
        state.m_gamesPlayed = static_cast<std::int16_t>(c.played);
        EXPECT_EQ(state.WinPercentage(), c.percent) << c.won << " of " << c.played;
    }
}

TEST(Score, CountersStopAtTheirLargestValue)
{
    FakeRandomSource random;
    GameState state(nullptr, &random);
    state.m_gamesPlayed = 32766;
    state.m_gamesWon = 32000;
    state.RecordWin();
    state.RecordWin();
    state.RecordLoss();
    EXPECT_EQ(state.m_gamesPlayed, 32767);
    // From 32766 played, the first win reaches 32767 played and 32001 won. After that, neither the
    // second win nor the loss changes either counter.
    EXPECT_EQ(state.m_gamesWon, 32001);
}

} // namespace
