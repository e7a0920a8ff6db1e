// SPDX-License-Identifier: MIT
#pragma once

// The game window's template: six command buttons, six colour buttons, the board's anchors,
// row numbers, labels and scoreboard texts, 243 x 212 dialog units.

#include "framework/dialogtemplate.h"
#include "game/gamestate.h"  // kRowCount, kHolesPerRow, kColorCount

namespace mainwnd {

inline constexpr int IDD_MAINDIALOG = 102;

// Command buttons. Exit is the dialog's IDOK, New Game its IDCANCEL (and the default button).
inline constexpr int IDC_EXIT = fw::IDOK;
inline constexpr int IDC_NEWGAME = fw::IDCANCEL;
inline constexpr int IDC_ABOUT = 3;
inline constexpr int IDC_HELP = 4;
inline constexpr int IDC_DIFFICULTY = 5;
inline constexpr int IDC_SETTINGS = 6;

// Families of controls, indexed as the board is: hole kHolesPerRow * r + k, row r, colour c.
inline constexpr int kPegAnchor = 1005;        // + hole, 48 of them
inline constexpr int kCurrentClockAnchor = 1053;  // 1053..1060: hh:mm:ss
inline constexpr int kRemainingClockAnchor = 1061; // 1061..1065: mm:ss
inline constexpr int kExactHeaderAnchor = 1066;
inline constexpr int kColorOnlyHeaderAnchor = 1067;
inline constexpr int kExactAnchor = 1068;      // + row
inline constexpr int kColorOnlyAnchor = 1080;  // + row
inline constexpr int kColorButton = 1092;      // + colour
inline constexpr int kGamesPlayedText = 1098;
inline constexpr int kGamesWonText = 1099;
inline constexpr int kRowNumber = 2000;        // + row

const fw::DlgTemplate& MainDialogTemplate();

} // namespace mainwnd
