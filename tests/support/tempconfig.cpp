// SPDX-License-Identifier: MIT
#include "tempconfig.h"

#include "settings/profile.h"

void TempConfigTest::SetUp()
{
    // Each test gets a new ConfigHome here; TearDown's reset ends it before the next test makes
    // another.
    m_home.emplace();
}

void TempConfigTest::TearDown()
{
    m_home.reset();
}

std::filesystem::path TempConfigTest::iniPath()
{
    return ProfileFilePath();
}

void TempConfigTest::writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // ASSERT_TRUE in a void helper returns only from the helper on failure; the failure message
    // names the path.
    ASSERT_TRUE(testsupport::WriteFile(path, bytes)) << path;
}

std::string TempConfigTest::readFile(const std::filesystem::path& path)
{
    // A missing file reads as an empty string, the same as an empty file.
    return testsupport::ReadFile(path).value_or(std::string());
}

void TempConfigTest::writeIni(const std::string& bytes) const
{
    writeFile(iniPath(), bytes);
}

void TempConfigTest::writeSettings(int guesses, int duplicates, int timeLimit, bool soundEffects) const
{
    // The failure message names the settings file's path.
    ASSERT_TRUE(testsupport::WriteSettingsFile(guesses, duplicates, timeLimit, soundEffects)) << iniPath();
}
