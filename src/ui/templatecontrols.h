// SPDX-License-Identifier: MIT
#pragma once

// Pieces the game's dialog templates share: the style every visible control starts from, and
// left-aligned texts, which are also the anchors pictures are drawn at.

#include "framework/dialogtemplate.h"

#include <string>

namespace ctl {

inline constexpr fw::Style kChild = fw::WS_CHILD | fw::WS_VISIBLE;
inline constexpr fw::Style kText = kChild | fw::SS_LEFT | fw::WS_GROUP;

// A text the program never changes.
inline fw::DlgControl Label(std::string text, int x, int y, int cx, int cy)
{
    return {fw::IDC_STATIC, fw::ControlClass::Static, std::move(text), x, y, cx, cy, kText, {}};
}

// The button that closes a message-like dialog, its default push button.
inline fw::DlgControl CloseButton(int x, int y, int cx)
{
    return {fw::IDOK, fw::ControlClass::Button, "&Close", x, y, cx, 14, kChild | fw::BS_DEFPUSHBUTTON | fw::WS_TABSTOP, {}};
}

// An icon resource by name, shown at its own size.
inline fw::DlgControl Icon(std::string name, int x, int y)
{
    return {fw::IDC_STATIC, fw::ControlClass::Static, std::move(name), x, y, 18, 20, kChild | fw::SS_ICON, {}};
}

// An empty text whose top-left is where a picture is drawn.
inline fw::DlgControl Anchor(int id, int x, int y, int cx, int cy)
{
    return {id, fw::ControlClass::Static, "", x, y, cx, cy, kText, {}};
}

} // namespace ctl
