// SPDX-License-Identifier: MIT
#pragma once

// A private configuration folder for as long as it lives: XDG_CONFIG_HOME points at configDir()
// inside a new scratch folder, so tests never touch the real settings and never see each
// other's files. Standard library only, for the core tests and the Qt tests alike.

#include <filesystem>
#include <optional>
#include <string>

namespace testsupport {

class ConfigHome {
public:
    ConfigHome(); // throws std::runtime_error when no scratch folder can be made
    // The same, with the game's settings file holding exactly these bytes.
    explicit ConfigHome(const std::string& settingsText);
    ~ConfigHome();
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    // Not created, so tests can see whether the code under test makes it.
    std::filesystem::path configDir() const { return m_root / "config"; }
    // Points XDG_CONFIG_HOME elsewhere until destruction restores the original.
    static void setConfigDir(const std::filesystem::path& dir);

private:
    std::filesystem::path m_root;
    std::string m_oldXdg;
    bool m_hadXdg = false;
};

// Creates the folders and writes exactly these bytes.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);
// The file's bytes; nothing when it cannot be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& path);
// Writes the game's settings file where the store will look for it, with the four settings.
bool WriteSettingsFile(int guesses, int duplicates, int timeLimit, bool soundEffects);

} // namespace testsupport
