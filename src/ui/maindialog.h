// SPDX-License-Identifier: MIT
#pragma once

// CMainDialog: the game window. Owns the one game, the six colour buttons and the one-second
// timer; turns clicks and ticks into game operations, paints the board from the game state and
// announces every win and loss with its dialog.

#include <cstddef>
#include <cstdint>

#include "framework/bitmapbutton.h"
#include "framework/dialog.h"
#include "game/gamestate.h"
#include "ui/boardaccessible.h"
#include "ui/maintemplate.h"

class CMainDialog : public fw::CDialog {
    Q_OBJECT
public:
    // The game's sources default to the standard library's; tests hand in their own, which
    // must outlive the window.
    explicit CMainDialog(TimeSource* time = nullptr, RandomSource* random = nullptr,
                         const TickSource* ticks = nullptr);
    ~CMainDialog() override;

    // Paints every picture of the board and the clocks and sets the scoreboard; reports the
    // board as won or lost. Erases nothing.
    BoardResult RefreshBoard();

    // On a double click: one more click of the colour button that has the focus.
    void RepeatColorClick();
    // The colour of the button that has the focus, or -1.
    std::int16_t FindFocusedColorButton() const;

    // The one-second tick; the id is not looked at.
    void OnTimer(int id) override;

    const GameState& Game() const { return m_game; }
    std::int16_t TimerId() const { return m_timerId; }
    const fw::CBitmapButton& ColorButton(int colour) const { return m_colorButtons[colour]; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnClose() override;
    void OnPaint() override;
    // Keys 1-6, top row or keypad: the click of the 1st-6th colour button. T and R: the time
    // left and the last scored row, spoken.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Gives the colour buttons their marked or plain pictures, when they show the other set.
    void ShowColorButtonSymbols(bool symbols);
    void OnColorClick(std::int16_t colour);
    void StartNewGame();
    void OnNewGame();
    void OnHelp();
    void OnAbout();
    void OnDifficulty();
    void OnSettings();
    void AnnounceLoss(bool timeUp);

    // Draws a picture on an anchor unless the last refresh drew it there (m_shownPictures).
    void DrawOnAnchor(int anchor, int bitmap);
    template <std::size_t N, std::size_t M>
    void DrawClock(int firstAnchor, const int (&layout)[N], const char (&text)[M]);

    fw::CBitmapButton m_colorButtons[kColorCount];
    GameState m_game;
    CBoardAccessibility m_accessibility{*this, m_game};  // after the controls and the game it reads
    std::int16_t m_timerId = 0;
    bool m_buttonSymbols = false;  // the colour buttons show the marked pictures
    // What the last refresh drew on each anchor (1005 to 1091), valid from one refresh to the
    // next unless a paint erased in between; and the counts the scoreboard texts show.
    int m_shownPictures[mainwnd::kColorButton - mainwnd::kPegAnchor] = {};
    bool m_shownValid = false;
    int m_shownPlayed = -1;
    int m_shownWon = -1;
    int m_shownPercent = -1;
};
