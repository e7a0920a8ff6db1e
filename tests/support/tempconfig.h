// SPDX-License-Identifier: MIT
#pragma once

// The private configuration folder of confighome.h as a GoogleTest fixture: a fresh one for
// every test.

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "confighome.h"

class TempConfigTest : public ::testing::Test {
public:
    static void writeFile(const std::filesystem::path& path, const std::string& bytes);
    static std::string readFile(const std::filesystem::path& path);

protected:
    void SetUp() override;
    void TearDown() override;

    // A scratch folder; the configuration folder is configDir() inside it, not yet created.
    const std::filesystem::path& root() const { return m_home->root(); }
    std::filesystem::path configDir() const { return m_home->configDir(); }
    // The settings file the store uses.
    static std::filesystem::path iniPath();

    // Creates the settings file with exactly these bytes.
    void writeIni(const std::string& bytes) const;
    std::string readIni() const { return readFile(iniPath()); }
    // Creates the settings file with the game's four settings.
    void writeSettings(int guesses, int duplicates, int timeLimit, bool soundEffects) const;

private:
    std::optional<testsupport::ConfigHome> m_home;
};

// A row of a table of cases; its name names the test and is what a failure prints.
struct NamedCase {
    const char* name;
    friend std::ostream& operator<<(std::ostream& os, const NamedCase& row) { return os << row.name; }
};

// Names a parameterised case after the `name` member of its row.
struct CaseName {
    template <class Row>
    std::string operator()(const ::testing::TestParamInfo<Row>& row) const
    {
        return row.param.name;
    }
};
