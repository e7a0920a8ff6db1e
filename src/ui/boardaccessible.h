// SPDX-License-Identifier: MIT
#pragma once

// The game window for screen readers. The colour buttons get names a person would say; the
// board and both clocks, which a sighted player reads off pictures, become accessible objects
// whose names say the same in words. What happens in play is spoken as it happens: the colour
// of each peg, a scored row with its counts, a new game, the warnings as time runs short; the
// time left and the last scored row are spoken on request. Nothing here draws or takes input.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

namespace fw {
class CAccessibleItem;
class CAnnouncer;
class CDialog;
}
struct GameState;

class CBoardAccessibility {
public:
    // Names the game window's controls. The items are added when a screen reader first asks the
    // window for its children: a game nobody reads with one never makes them. Both must outlive
    // this object.
    CBoardAccessibility(fw::CDialog& window, const GameState& game);

    // Reads the game again and announces what changed. The rows listed are those the window
    // shows numbers for (and any that hold pegs).
    void Update();
    // Only the two clocks: all a tick can change, so the idle second builds no row texts. Warns
    // as the time left passes 5, 2 and 1 minutes, 30 and 10 seconds.
    void UpdateClocks();

    // Speaks the peg just placed: its colour, or the row it completed with both counts.
    void SpeakPegPlaced();
    // Speaks that a new game began, with its guesses and minutes.
    void SpeakNewGame();
    void SpeakTimeLeft();
    void SpeakLastScoredRow();

private:
    void MakeItems();
    // The rows: added, withdrawn (and added ones announced if told to) and named as the game stands.
    void UpdateItems(bool announce);
    void UpdateClockNames();

    fw::CDialog& m_window;
    const GameState& m_game;
    fw::CAnnouncer* m_announcer;
    int m_secondsLeft = -1;  // at the last tick, or the whole limit; -1 before the first game
    // Null until made.
    fw::CAccessibleItem* m_board = nullptr;
    std::vector<fw::CAccessibleItem*> m_rows;
    fw::CAccessibleItem* m_currentTime = nullptr;
    fw::CAccessibleItem* m_remainingTime = nullptr;
    // The clock digits the two names were made from (see UpdateClocks).
    std::string m_currentSaid = "-";
    std::string m_remainingSaid = "-";
};

// The secret code in words, "red, blue, green, yellow".
QString ColourList(const std::int16_t* pegs, int count);

// Adds "The correct answer was: ..." to a dialog that shows the code as pegs on the first row's
// anchors.
void AddAnswerItem(fw::CDialog& dialog, const std::int16_t* code);
