// SPDX-License-Identifier: MIT
#include "settings/gamesettings.h"

#include "settings/inisection.h"

namespace {

// These are the key names as stored in the file, two with a space in them; a name changed here no
// longer matches what earlier runs wrote, so its getter falls back to the default.
const char kNumberOfGuesses[] = "NumberOfGuesses";
const char kDuplicates[] = "Duplicates";
const char kSoundEffects[] = "Sound Effects";
const char kTimeLimit[] = "TimeLimit";
const char kPegSymbols[] = "Peg Symbols";

} // namespace

// A const instance is enough because the class holds no data and every member is const.
const CGameSettings theSettings;

std::int16_t CGameSettings::GetNumberOfGuesses() const
{
    // ReadInt gives the default for missing or non-digit text and takes digits modulo 65536, so
    // "65547" reads as 11; 0, 13 or a wrapped negative then becomes 12.
    const std::int16_t guesses = CIniSection().ReadInt(kNumberOfGuesses, 12);
    return (guesses < 1 || guesses > 12) ? std::int16_t{12} : guesses;
}

ProfileWriteResult CGameSettings::SetNumberOfGuesses(std::int16_t guesses) const
{
    // No range check is made here, so 20 is stored as written and reads back as 12.
    return CIniSection().WriteInt(kNumberOfGuesses, guesses);
}

std::int16_t CGameSettings::GetDuplicates() const
{
    return CIniSection().ReadInt(kDuplicates, 0);
}

ProfileWriteResult CGameSettings::SetDuplicates(std::int16_t duplicates) const
{
    return CIniSection().WriteInt(kDuplicates, duplicates);
}

std::int16_t CGameSettings::GetSoundEffects() const
{
    return CIniSection().ReadInt(kSoundEffects, 0);
}

ProfileWriteResult CGameSettings::SetSoundEffects(std::int16_t soundEffects) const
{
    return CIniSection().WriteInt(kSoundEffects, soundEffects);
}

std::int16_t CGameSettings::GetTimeLimit() const
{
    const std::int16_t minutes = CIniSection().ReadInt(kTimeLimit, 15);
    // "0" or "20" both read back as 15.
    return (minutes < 1 || minutes > 15) ? std::int16_t{15} : minutes;
}

ProfileWriteResult CGameSettings::SetTimeLimit(std::int16_t minutes) const
{
    return CIniSection().WriteInt(kTimeLimit, minutes);
}

std::int16_t CGameSettings::GetPegSymbols() const
{
    return CIniSection().ReadInt(kPegSymbols, 0);
}

ProfileWriteResult CGameSettings::SetPegSymbols(std::int16_t pegSymbols) const
{
    return CIniSection().WriteInt(kPegSymbols, pegSymbols);
}
