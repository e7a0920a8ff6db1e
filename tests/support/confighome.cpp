// SPDX-License-Identifier: MIT
#include "confighome.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "settings/profile.h"

namespace testsupport {

ConfigHome::ConfigHome()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "codefuse-settings-XXXXXX").string();
    // Failure throws instead of asserting, so the class needs no test framework.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a scratch folder from " + pattern);
    m_root = pattern;
    // The old value is saved before setConfigDir overwrites it, so the destructor can restore it,
    // or unset the variable if it was absent.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        m_hadXdg = true;
        m_oldXdg = old;
    }
    setConfigDir(configDir());
}

ConfigHome::ConfigHome(const std::string& settingsText) : ConfigHome()
{
    // Because the delegated constructor has finished, throwing here still runs the destructor,
    // which restores the variable and deletes the scratch folder.
    if (!WriteFile(ProfileFilePath(), settingsText))
        throw std::runtime_error("cannot write the settings file " + ProfileFilePath());
}

ConfigHome::~ConfigHome()
{
    if (m_hadXdg)
        ::setenv("XDG_CONFIG_HOME", m_oldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // Tests may leave read-only folders behind; open them up so the whole tree goes.
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(m_root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_root, ec);
}

void ConfigHome::setConfigDir(const std::filesystem::path& dir)
{
    ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
}

bool WriteFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code ec;
    // A failure here is ignored; it shows up as a failed open and so as a false result.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Closing first flushes the stream, so write errors are counted in good().
    out.close();
    return out.good();
}

std::optional<std::string> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Unlike an empty file, which gives an empty string, a file that cannot be opened gives
    // nullopt.
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteSettingsFile(int guesses, int duplicates, int timeLimit, bool soundEffects)
{
    // For example, (10, 1, 0, true) writes "[Codefuse]\nNumberOfGuesses=10\nDuplicates=1\nSound
    // Effects=1\nTimeLimit=0\n", with the flag stored as 1 or 0.
    return WriteFile(ProfileFilePath(), "[Codefuse]\nNumberOfGuesses=" + std::to_string(guesses)
                                            + "\nDuplicates=" + std::to_string(duplicates)
                                            + "\nSound Effects=" + (soundEffects ? "1" : "0")
                                            + "\nTimeLimit=" + std::to_string(timeLimit) + "\n");
}

} // namespace testsupport
