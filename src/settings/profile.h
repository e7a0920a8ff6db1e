// SPDX-License-Identifier: MIT
#pragma once

// Reading and writing single keys of the game's INI file, in the manner of the classic
// private-profile functions. Nothing is cached but the file's path: every call goes to the file.

#include <cstddef>
#include <string>
#include <string_view>

// Files larger than this are not settings files (ours holds four short lines; the classic
// profile functions stopped at 64 KB too): they read as empty and are never rewritten.
inline constexpr std::size_t kMaxProfileFileSize = 64 * 1024;

// What became of one write. A failed write leaves the old file whole and says why.
struct ProfileWriteResult {
    bool ok = true;
    // Another program holds the settings lock: nothing was written, and a later try may succeed.
    bool busy = false;
    std::string path;   // the settings file
    std::string reason; // why, when !ok

    explicit operator bool() const { return ok; }
    // A sentence for the player, naming the file and the reason.
    std::string message() const;
};

// The settings file: <executable name>.ini in $XDG_CONFIG_HOME, else in ~/.config. Worked out
// once and kept for as long as those two variables keep their values.
const std::string& ProfileFilePath();

// The value of key in section, or defaultValue when the file, section or key is missing, or
// when the file is not a regular file or is larger than kMaxProfileFileSize.
std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue);

// The same without a copy: true and the value in value, which stays valid until the next read
// on this thread; false when there is no value.
bool PeekProfileString(std::string_view section, std::string_view key, std::string_view& value);

// Sets key in section to value, creating the key, the section, the file and its folder as
// needed, and keeping every other byte of the file. Never waits: when another program holds
// the lock the result is busy and nothing is written.
ProfileWriteResult WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
