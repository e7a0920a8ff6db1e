// SPDX-License-Identifier: MIT
#pragma once

// Shared by the game window tests: reading pictures back from a grab.

#include <QColor>
#include <QImage>
#include <QPoint>

namespace windowtest {

// Which of the seven segments of a seven-segment digit are lit, decoded; -1 for no digit.
inline int DecodeSegments(const QImage& image, QPoint topLeft, const QPoint (&probes)[7])
{
    // Bits a b c d e f g, in that order.
    static constexpr int kDigits[10] = {0b1111110, 0b0110000, 0b1101101, 0b1111001, 0b0110011,
                                        0b1011011, 0b1011111, 0b1110000, 0b1111111, 0b1111011};
    int lit = 0;
    for (const QPoint& p : probes) {
        lit <<= 1;
        if (image.pixelColor(topLeft + p) == QColor(255, 0, 0))
            lit |= 1;
    }
    for (int d = 0; d < 10; ++d) {
        if (kDigits[d] == lit)
            return d;
    }
    return lit == 0 ? -1 : -2;  // -2: lit segments that make no digit
}

// A small (feedback) digit whose picture's top-left is at topLeft.
inline int SmallDigitAt(const QImage& image, QPoint topLeft)
{
    static constexpr QPoint probes[7] = {{5, 3}, {9, 7}, {9, 14}, {5, 18}, {1, 14}, {1, 7}, {5, 11}};
    return DecodeSegments(image, topLeft, probes);
}

// A large (clock) digit whose picture's top-left is at topLeft.
inline int LargeDigitAt(const QImage& image, QPoint topLeft)
{
    static constexpr QPoint probes[7] = {{11, 2}, {21, 9}, {21, 24}, {11, 32}, {2, 24}, {2, 9}, {11, 17}};
    return DecodeSegments(image, topLeft, probes);
}

} // namespace windowtest
