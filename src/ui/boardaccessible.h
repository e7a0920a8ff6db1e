// SPDX-License-Identifier: MIT
#pragma once

// The game window for screen readers. The colour buttons get names a person would say; the
// board, both clocks and the scoreboard, which a sighted player reads off pictures, become
// accessible objects whose names say the same in words. Every change is announced as it
// happens: a peg, a scored row, a minute of the countdown, the scoreboard, a new game.
// Nothing here draws or takes input.

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

namespace fw {
class CAccessibleItem;
class CDialog;
}
struct GameState;

class CBoardAccessibility {
public:
    // Names the game window's controls and adds the items; the rows follow at the first Update.
    // Both must outlive this object.
    CBoardAccessibility(fw::CDialog& window, const GameState& game);

    // Reads the game again and announces what changed. The rows listed are those the window
    // shows numbers for (and any that hold pegs).
    void Update();
    // Only the two clocks: all a tick can change, so the idle second builds no row texts.
    void UpdateClocks();

private:
    fw::CDialog& m_window;
    const GameState& m_game;
    fw::CAccessibleItem* m_board;
    std::vector<fw::CAccessibleItem*> m_rows;
    fw::CAccessibleItem* m_currentTime;
    fw::CAccessibleItem* m_remainingTime;
    // The clock digits the two names were made from (see UpdateClocks).
    std::string m_currentSaid = "-";
    std::string m_remainingSaid = "-";
};

// The secret code in words, "red, blue, green, yellow".
QString ColourList(const std::int16_t* pegs, int count);

// Adds "Answer: ..." to a dialog that shows the code as pegs on the first row's anchors.
void AddAnswerItem(fw::CDialog& dialog, const std::int16_t* code);
