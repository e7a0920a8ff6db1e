// SPDX-License-Identifier: MIT
#pragma once

// The colours the game's pictures and dialogs are made of, for reading them back from grabs.

#include <QRgb>

namespace palette {

inline constexpr QRgb kGrey = qRgb(192, 192, 192);
inline constexpr QRgb kDarkGrey = qRgb(128, 128, 128);
inline constexpr QRgb kWhite = qRgb(255, 255, 255);
inline constexpr QRgb kBlack = qRgb(0, 0, 0);
inline constexpr QRgb kRed = qRgb(255, 0, 0);
inline constexpr QRgb kYellow = qRgb(255, 255, 0);
inline constexpr QRgb kGreen = qRgb(0, 255, 0);
inline constexpr QRgb kBlue = qRgb(0, 0, 255);
inline constexpr QRgb kDarkRed = qRgb(128, 0, 0);
inline constexpr QRgb kMagenta = qRgb(255, 0, 255);

// Peg colours 0-5 in number order.
inline constexpr QRgb kPegRgb[6] = {kRed, kYellow, kGreen, kBlue, kDarkRed, kMagenta};

} // namespace palette
