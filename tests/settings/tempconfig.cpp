// SPDX-License-Identifier: MIT
#include "tempconfig.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "settings/profile.h"

void TempConfigTest::SetUp()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "codefuse-settings-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so pattern then holds the new folder's name.
    // A failed ASSERT in SetUp stops the test before its body runs.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    // This records whether the variable existed at all, so TearDown can unset it rather than leave
    // it set to an empty value.
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
        m_hadXdg = true;
        m_oldXdg = old;
    }
    ::setenv("XDG_CONFIG_HOME", configDir().c_str(), 1);
}

void TempConfigTest::TearDown()
{
    if (m_hadXdg)
        ::setenv("XDG_CONFIG_HOME", m_oldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
    // Tests may leave read-only folders behind; open them up so the whole tree goes.
    std::error_code ec;
    // The error_code overloads keep cleanup from throwing, and the loop stops at the first error.
    // Permissions are added before the iterator descends into an entry, so unreadable folders can
    // still be walked.
    for (auto it = std::filesystem::recursive_directory_iterator(m_root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory(ec) && !it->is_symlink(ec))
            std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ec);
    }
    // The iterator never visits the root itself, and remove_all needs write access there to delete
    // its children.
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_root, ec);
}

std::filesystem::path TempConfigTest::iniPath()
{
    return ProfileFilePath();
}

void TempConfigTest::writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    // This creates missing parents such as configDir(), which SetUp never makes.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

std::string TempConfigTest::readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file reads as an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempConfigTest::writeIni(const std::string& bytes) const
{
    writeFile(iniPath(), bytes);
}
