// SPDX-License-Identifier: MIT
#pragma once

// The text of an INI file, apart from any file: finding one key's value and setting it while
// keeping every other byte. Names match regardless of case, blanks around names and values do
// not count, ';' lines are comments, the first section and the first key of a name win, and
// CRLF, LF and CR all end a line. A UTF-8 byte-order mark at the start is skipped and kept.

#include <optional>
#include <string>
#include <string_view>

// The value of key in section, without the quotes around it; nullopt when the section or the
// key is missing. A view into text.
std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section, std::string_view key);

// text with key in section set to value: the old value replaced in place, else the key added
// after the last line of the section, else the section added at the end, with the text's own
// line ending. Every other byte stays as it was.
std::string WithIniValue(std::string text, std::string_view section, std::string_view key, std::string_view value);
