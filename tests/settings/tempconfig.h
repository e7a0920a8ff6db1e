// SPDX-License-Identifier: MIT
#pragma once

// Gives every test its own empty configuration folder through XDG_CONFIG_HOME, so tests never
// touch the real settings and never see each other's files.

#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

class TempConfigTest : public ::testing::Test {
public:
    static void writeFile(const std::filesystem::path& path, const std::string& bytes);
    static std::string readFile(const std::filesystem::path& path);

protected:
    void SetUp() override;
    void TearDown() override;

    // A scratch folder; the configuration folder is configDir() inside it, not yet created.
    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path configDir() const { return m_root / "config"; }
    // The settings file the store uses.
    static std::filesystem::path iniPath();

    // Creates the settings file with exactly these bytes.
    void writeIni(const std::string& bytes) const;
    std::string readIni() const { return readFile(iniPath()); }

private:
    std::filesystem::path m_root;
    std::string m_oldXdg;
    bool m_hadXdg = false;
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
