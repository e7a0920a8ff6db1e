// SPDX-License-Identifier: MIT
#pragma once

// Reading and writing single keys of the game's INI file, in the manner of the classic
// private-profile functions. Nothing is cached: every call goes to the file.

#include <string>

// What became of one write. A failed write leaves the old file whole and says why.
struct ProfileWriteResult {
    bool ok = true;
    std::string path;   // the settings file
    std::string reason; // the system's reason, when !ok

    explicit operator bool() const { return ok; }
    // A sentence for the player, naming the file and the reason.
    std::string message() const;
};

// The settings file: <executable name>.ini in $XDG_CONFIG_HOME, else in ~/.config.
std::string ProfileFilePath();

// The value of key in section, or defaultValue when the file, section or key is missing.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue);

// Sets key in section to value, creating the key, the section, the file and its folder as
// needed, and keeping every other byte of the file.
ProfileWriteResult WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& value);
