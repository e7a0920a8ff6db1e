// SPDX-License-Identifier: MIT
#pragma once

// Which bitmap shows a game value. Ids that name no bitmap are legal results: drawing
// one leaves the background showing.

namespace pictures {

// A peg of colour c (0-5).
constexpr int PegPicture(int colour) { return 134 + colour; }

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
