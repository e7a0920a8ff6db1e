// SPDX-License-Identifier: MIT
#pragma once

// A private configuration folder for a benchmark run, so the real settings stay untouched.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "settings/profile.h"

namespace bench {

// Not a game default: every value differs from its default, so each read parses a real line.
inline const char kTypicalSettings[] =
    "[Codefuse]\nNumberOfGuesses=10\nDuplicates=1\nTimeLimit=7\nSound Effects=1\n";

class ScratchConfig {
public:
    // Points XDG_CONFIG_HOME at a fresh folder; an empty text writes no settings file.
    explicit ScratchConfig(const std::string& iniText)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "codefuse-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        if (!iniText.empty())
            std::ofstream(ProfileFilePath(), std::ios::binary) << iniText;
    }
    ~ScratchConfig()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_root, ec);
    }
    ScratchConfig(const ScratchConfig&) = delete;
    ScratchConfig& operator=(const ScratchConfig&) = delete;

private:
    std::filesystem::path m_root;
};

} // namespace bench
