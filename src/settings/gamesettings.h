// SPDX-License-Identifier: MIT
#pragma once

// The game's persistent options. Holds nothing: every getter reads the settings file,
// every setter writes it at once.

#include <cstdint>

#include "settings/profile.h"

class CGameSettings {
public:
    std::int16_t GetNumberOfGuesses() const; // 1 to 12, default 12
    ProfileWriteResult SetNumberOfGuesses(std::int16_t guesses) const;
    std::int16_t GetDuplicates() const;      // non-zero: the code may repeat colours; default 0
    ProfileWriteResult SetDuplicates(std::int16_t duplicates) const;
    std::int16_t GetSoundEffects() const;    // non-zero: sounds are played; default 0
    ProfileWriteResult SetSoundEffects(std::int16_t soundEffects) const;
    std::int16_t GetTimeLimit() const;       // minutes, 1 to 15, default 15
    ProfileWriteResult SetTimeLimit(std::int16_t minutes) const;
    std::int16_t GetPegSymbols() const;      // non-zero: pegs carry a mark per colour; default 0
    ProfileWriteResult SetPegSymbols(std::int16_t pegSymbols) const;
};

// The one instance the whole program uses.
extern const CGameSettings theSettings;
