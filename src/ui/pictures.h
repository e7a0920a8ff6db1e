// SPDX-License-Identifier: MIT
#pragma once

// Which bitmap shows a game value. Ids that name no bitmap are legal results: drawing
// one leaves the background showing.

#include <QString>

namespace pictures {

// A peg of colour c (0-5).
constexpr int PegPicture(int colour) { return 134 + colour; }

// The same peg carrying its colour's mark (170-175), shown while peg symbols are on.
constexpr int PegPicture(int colour, bool symbols) { return symbols ? 170 + colour : PegPicture(colour); }

// The base name of colour button c's pictures ("U" and "D" follow): the control's own caption,
// or the marked set "IDB_<c>S" while peg symbols are on.
inline QString ColorButtonPictures(const QString& caption, bool symbols)
{
    return symbols ? caption + QLatin1Char('S') : caption;
}

// One character of a clock text: '0'-'9' give the large digits 140-149. Anything else,
// such as the terminating zero of a clock text that is still empty (92), shows nothing.
constexpr int ClockPicture(char ch) { return ch + 92; }

// Every colon position of a clock, whatever its text holds there.
constexpr int kColonPicture = 150;

// A feedback count n: small digits 151-160, of which the counts 0-4 use 151-155.
constexpr int CountPicture(int count) { return 151 + count; }

// The column headers.
constexpr int kExactHeaderPicture = 161;
constexpr int kColorOnlyHeaderPicture = 162;

} // namespace pictures
