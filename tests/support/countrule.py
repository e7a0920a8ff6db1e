# SPDX-License-Identifier: MIT
"""The game's feedback counts, written out for the tests that play it through a screen reader."""


def score(guess, code):
    """The game's counts: exact, then holes whose colour the code holds at a position that is
    not exact either (positions are not used up)."""
    exact = [g == c for g, c in zip(guess, code)]
    elsewhere = 0
    for i, g in enumerate(guess):
        if exact[i]:
            continue
        if any(g == code[j] and not exact[j] for j in range(4)):
            elsewhere += 1
    return sum(exact), elsewhere
