// SPDX-License-Identifier: MIT
#pragma once

// Points the settings store at a fresh folder for each test and writes its file directly,
// so the game reads exactly the settings a test chooses.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "settings/profile.h"

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "codefuse-game-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1), 0);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }

    void WriteSettings(int guesses, int duplicates, int timeLimit)
    {
        std::ofstream file(ProfileFilePath(), std::ios::trunc);
        file << "[Codefuse]\n"
             << "NumberOfGuesses=" << guesses << "\n"
             << "Duplicates=" << duplicates << "\n"
             << "Sound Effects=0\n"
             << "TimeLimit=" << timeLimit << "\n";
        ASSERT_TRUE(file.good());
    }

private:
    std::filesystem::path m_dir;
};
