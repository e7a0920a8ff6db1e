// SPDX-License-Identifier: MIT
#pragma once

// What both settings fuzz targets share: the layout of an input, the rule a setting's value is
// read by, and the check that a write changed one line only.
//
// An input is a setting to write (first byte: which one; next two: the value), a size byte
// (the file target grows the file with it, the text target picks what else to look at), then
// the bytes of the settings file. Both targets read the same seed corpus.

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

namespace fuzz {

struct SettingRule {
    const char* key;
    std::int16_t defaultValue;
    std::int16_t low; // the range a getter enforces, low > high for none
    std::int16_t high;
};

inline constexpr SettingRule kRules[] = {
    {"NumberOfGuesses", 12, 1, 12},
    {"Duplicates", 0, 1, 0},
    {"Sound Effects", 0, 1, 0},
    {"TimeLimit", 15, 1, 15},
    {"Peg Symbols", 0, 1, 0},
};
inline constexpr std::size_t kRuleCount = sizeof kRules / sizeof kRules[0];

inline constexpr std::string_view kSection = "Codefuse";
// Sections that are not the game's, with names close to it; looking them up must never break.
inline constexpr std::string_view kOtherSections[] = {"Other", "", "codefuse ", "Codefuse]"};

struct Input {
    std::size_t rule;   // index into kRules
    std::int16_t value; // what the setter is given
    std::uint8_t size;  // the size byte
    std::string_view text;
};

inline std::optional<Input> Decode(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return std::nullopt;
    return Input{data[0] % kRuleCount, static_cast<std::int16_t>(static_cast<std::uint16_t>(data[1] | (data[2] << 8))),
                 data[3], std::string_view(reinterpret_cast<const char*>(data) + 4, size - 4)};
}

[[noreturn]] inline void Fail(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %.*s\n", what, static_cast<int>(detail.size()), detail.data());
    std::abort();
}

// The detail is a view, so that a check that holds builds no string.
inline void Check(bool ok, const char* what, std::string_view detail = {})
{
    if (!ok)
        Fail(what, detail);
}

// The number a stored text stands for: plain ASCII digits taken modulo 65536 as a signed
// 16-bit number, else the default; the rule written out again, independently of the store.
inline std::int16_t DigitsOnly(std::string_view text, std::int16_t defaultValue)
{
    if (text.empty())
        return defaultValue;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return defaultValue;
        value = (value * 10 + static_cast<std::uint32_t>(c - '0')) % 65536;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

// What a getter must give for the stored text: the digits-only rule, then the range.
inline std::int16_t Expected(const SettingRule& s, std::string_view text)
{
    const std::int16_t result = DigitsOnly(text, s.defaultValue);
    if (s.low <= s.high && (result < s.low || result > s.high))
        return s.defaultValue;
    return result;
}

// The text a setter writes for value, worked out apart from the store's own formatting.
inline std::string Decimal(std::int16_t value)
{
    char text[8];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

inline bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Only the one line changed: what precedes and follows it is the same, byte for byte; a
// replaced value stays on its line, an added key is one short line.
inline void CheckOneLineChanged(std::string_view before, std::string_view after, bool hadKey, std::string_view key)
{
    std::size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    std::size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
           && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const std::string_view removed = before.substr(prefix, before.size() - prefix - suffix);
    const std::string_view added = after.substr(prefix, after.size() - prefix - suffix);
    Check(!HasLineBreak(removed), "a line break was removed");
    if (hadKey)
        Check(!HasLineBreak(added), "a replaced value spread over lines");
    else
        Check(removed.empty() && added.size() <= 2 * key.size() + 32, "more than one key added");
}

} // namespace fuzz
