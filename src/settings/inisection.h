// SPDX-License-Identifier: MIT
#pragma once

// Typed access to one key of the game's own section of the settings file.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/profile.h"

// String 20000 of the string table: the product name, which also names the section.
inline constexpr int IDS_PRODUCTNAME = 20000;

// The text of a string resource, or the empty text for an unknown id.
std::string LoadStringResource(int id);

// Holds nothing: each call looks the section name up again and goes to the file.
class CIniSection {
public:
    // Values longer than this are cut to it: what a 260-byte buffer holds with its terminator.
    static constexpr std::size_t kMaxValueLength = 259;

    ProfileWriteResult WriteString(const std::string& key, const std::string& value) const;

    // The value when it is a plain string of ASCII digits, taken modulo 65536 as a signed
    // 16-bit number; defaultValue for an empty value or any other character, signs included.
    std::int16_t ReadInt(const std::string& key, std::int16_t defaultValue) const;
    ProfileWriteResult WriteInt(const std::string& key, std::int16_t value) const;

    // What ReadInt makes of a value's text (cut to kMaxValueLength already).
    static std::int16_t ParseInt(std::string_view text, std::int16_t defaultValue);

private:
    static std::string SectionName();
    // The key's value cut to kMaxValueLength, or the empty text when there is none; valid
    // until the next read.
    static std::string_view PeekString(std::string_view key);
};
