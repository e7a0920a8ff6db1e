// SPDX-License-Identifier: MIT
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "settings/profile.h"
#include "lockholder.h"
#include "tempconfig.h"

namespace fs = std::filesystem;

namespace {

// This marker cannot be mistaken for any stored value, including the empty one that
// EmptyValueIsNotMissing expects.
const std::string kNone = "<none>";

// What the store reads for key in section, or kNone when it finds no value.
std::string Peek(std::string_view section, std::string_view key)
{
    std::string_view value;
    // PeekProfileString reports whether it found a value and fills a string_view; the value is
    // copied into a std::string before it is returned.
    return PeekProfileString(section, key, value) ? std::string(value) : kNone;
}

std::string ExecutableBaseName()
{
    // On Linux, /proc/self/exe links to the running test binary, whose file name is what the
    // settings file is expected to be named after.
    return fs::read_symlink("/proc/self/exe").filename().string();
}

mode_t ModeOf(const fs::path& path)
{
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits. If stat fails, the EXPECT reports the path and the zeroed struct gives 0.
    return st.st_mode & 07777;
}

} // namespace

using ProfileTest = TempConfigTest;

// ---- Where the file lives ---------------------------------------------------------------

class ProfilePathTest : public TempConfigTest {
protected:
    void SetUp() override
    {
        TempConfigTest::SetUp();
        // Unset and empty are different states. m_hadHome records whether HOME existed, so
        // TearDown can restore it or unset it.
        if (const char* home = std::getenv("HOME")) {
            m_hadHome = true;
            m_oldHome = home;
        }
    }
    void TearDown() override
    {
        // HOME is put back before the base TearDown, so later tests see the environment as it was.
        if (m_hadHome)
            ::setenv("HOME", m_oldHome.c_str(), 1);
        else
            ::unsetenv("HOME");
        TempConfigTest::TearDown();
    }

private:
    std::string m_oldHome;
    bool m_hadHome = false;
};

TEST_F(ProfilePathTest, FileIsNamedAfterTheExecutableInTheXdgConfigFolder)
{
    // The expected path is the fixture's config folder plus the executable's base name and ".ini".
    EXPECT_EQ(ProfileFilePath(), (configDir() / (ExecutableBaseName() + ".ini")).string());
}

TEST_F(ProfilePathTest, UnsetOrRelativeXdgConfigFolderFallsBackToDotConfigInHome)
{
    ::setenv("HOME", root().c_str(), 1);
    const std::string expected = (root() / ".config" / (ExecutableBaseName() + ".ini")).string();
    ::unsetenv("XDG_CONFIG_HOME");
    // Unset, relative and empty XDG_CONFIG_HOME must each give the same HOME/.config path. Only an
    // absolute value is used.
    EXPECT_EQ(ProfileFilePath(), expected);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_EQ(ProfileFilePath(), expected);
    ::setenv("XDG_CONFIG_HOME", "", 1);
    EXPECT_EQ(ProfileFilePath(), expected);
}

// ---- Reading ----------------------------------------------------------------------------

struct ReadCase : NamedCase {
    std::string file;
    const char* section;
    const char* key;
    // Use kNone when the lookup must report that no value exists, not an empty one.
    std::string expected; // kNone: no value is found
};

class ProfileReadTest : public TempConfigTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileReadTest, FindsTheValueAsThePrivateProfileFunctionsDo)
{
    const ReadCase& c = GetParam();
    // Each case writes its own whole file, then looks up one section and key through Peek.
    writeIni(c.file);
    EXPECT_EQ(Peek(c.section, c.key), c.expected);
}

// The cases fix the format. Names match whole and ignore case. Blanks around names and values are
// trimmed. One matching pair of quotes is stripped. ';' starts a comment only at the start of a
// line. The first matching section and the first matching key win. \r, \n and \r\n all end a line.
// For example, FirstSectionWins finds no TimeLimit because only the first [Codefuse] section is
// searched.
INSTANTIATE_TEST_SUITE_P(Format, ProfileReadTest, ::testing::Values(
    ReadCase{"Plain", "[Codefuse]\nTimeLimit=7\n", "Codefuse", "TimeLimit", "7"},
    ReadCase{"NamesIgnoreCase", "[cODEFUSE]\ntimelimit=7\n", "Codefuse", "TimeLimit", "7"},
    ReadCase{"KeyWithBlank", "[Codefuse]\nsound effects=1\n", "Codefuse", "Sound Effects", "1"},
    ReadCase{"BlanksAroundNamesAndValues", "  [ Codefuse ]  \n \t TimeLimit \t= \t7 \t\n",
             "Codefuse", "TimeLimit", "7"},
    ReadCase{"DoubleQuotesStripped", "[Codefuse]\nTimeLimit=\"7\"\n", "Codefuse", "TimeLimit", "7"},
    ReadCase{"SingleQuotesStripped", "[Codefuse]\nTimeLimit='7'\n", "Codefuse", "TimeLimit", "7"},
    ReadCase{"BlanksInsideQuotesKept", "[Codefuse]\nTimeLimit=\" 7 \"\n", "Codefuse", "TimeLimit", " 7 "},
    ReadCase{"MismatchedQuotesKept", "[Codefuse]\nTimeLimit=\"7'\n", "Codefuse", "TimeLimit", "\"7'"},
    ReadCase{"LoneQuoteKept", "[Codefuse]\nTimeLimit=\"\n", "Codefuse", "TimeLimit", "\""},
    ReadCase{"EmptyValueIsNotMissing", "[Codefuse]\nTimeLimit=\n", "Codefuse", "TimeLimit", ""},
    ReadCase{"EqualsSignInValue", "[Codefuse]\nTimeLimit=a=b\n", "Codefuse", "TimeLimit", "a=b"},
    ReadCase{"NoInlineComments", "[Codefuse]\nTimeLimit=7 ; seven\n", "Codefuse", "TimeLimit", "7 ; seven"},
    ReadCase{"CommentLinesSkipped", "[Codefuse]\n;TimeLimit=3\n  ; TimeLimit=4\nTimeLimit=7\n",
             "Codefuse", "TimeLimit", "7"},
    ReadCase{"CommentedSectionIsNoSection", ";[Codefuse]\nTimeLimit=7\n", "Codefuse", "TimeLimit", kNone},
    ReadCase{"FirstKeyWins", "[Codefuse]\nTimeLimit=7\nTIMELIMIT=9\n", "Codefuse", "TimeLimit", "7"},
    ReadCase{"FirstSectionWins", "[Codefuse]\nDuplicates=1\n[Other]\n[codefuse]\nTimeLimit=9\n",
             "Codefuse", "TimeLimit", kNone},
    ReadCase{"KeyOfAnotherSectionIgnored", "[Other]\nTimeLimit=9\n[Codefuse]\nDuplicates=1\n",
             "Codefuse", "TimeLimit", kNone},
    ReadCase{"KeyBeforeAnySectionIgnored", "TimeLimit=9\n[Codefuse]\n", "Codefuse", "TimeLimit", kNone},
    ReadCase{"LineWithoutEqualsIsNoKey", "[Codefuse]\nTimeLimit\n", "Codefuse", "TimeLimit", kNone},
    ReadCase{"SectionNameMustMatchWhole", "[Codefuse2]\nTimeLimit=7\n", "Codefuse", "TimeLimit", kNone},
    ReadCase{"KeyNameMustMatchWhole", "[Codefuse]\nTimeLimits=7\n", "Codefuse", "TimeLimit", kNone},
    ReadCase{"MissingSection", "[Other]\nTimeLimit=7\n", "Codefuse", "TimeLimit", kNone},
    ReadCase{"EmptyFile", "", "Codefuse", "TimeLimit", kNone},
    // A UTF-8 byte-order mark is skipped, as the classic profile functions did; only at the start.
    ReadCase{"ByteOrderMarkSkipped", "\xEF\xBB\xBF[Codefuse]\nTimeLimit=7\n", "Codefuse", "TimeLimit", "7"},
    ReadCase{"ByteOrderMarkElsewhereIsText", "\n\xEF\xBB\xBF[Codefuse]\nTimeLimit=7\n", "Codefuse", "TimeLimit", kNone},
    ReadCase{"CrLfEndings", "[Codefuse]\r\nDuplicates=1\r\nTimeLimit=7\r\n", "Codefuse", "TimeLimit", "7"},
    ReadCase{"CrEndings", "[Codefuse]\rDuplicates=1\rTimeLimit=7\r", "Codefuse", "TimeLimit", "7"},
    ReadCase{"NoFinalNewline", "[Codefuse]\nTimeLimit=7", "Codefuse", "TimeLimit", "7"},
    ReadCase{"MixedEndings", "[Other]\rA=1\r\n[Codefuse]\nTimeLimit=7\r", "Codefuse", "TimeLimit", "7"},
    ReadCase{"LongValueWhole", "[Codefuse]\nTimeLimit=" + std::string(300, '9') + "\n",
             "Codefuse", "TimeLimit", std::string(300, '9')}),
    CaseName());

TEST_F(ProfileTest, ReadingAMissingFileFindsNoValueAndCreatesNothing)
{
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), kNone);
    // A lookup on a missing file must not create the config folder.
    EXPECT_FALSE(fs::exists(configDir()));
}

TEST_F(ProfileTest, ReadingWhenTheFileIsAFolderFindsNoValue)
{
    // A directory stands at the file's path. The lookup treats it as no file and finds nothing.
    fs::create_directories(iniPath());
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), kNone);
}

// ---- Writing ----------------------------------------------------------------------------

struct WriteCase : NamedCase {
    std::string before;
    const char* key;
    const char* value;
    // The exact text the file must hold after the write, byte for byte.
    std::string after;
};

class ProfileWriteTest : public TempConfigTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(ProfileWriteTest, ChangesOnlyWhatTheKeyNeeds)
{
    const WriteCase& c = GetParam();
    writeIni(c.before);
    // Every case writes into [Codefuse], so the cases differ only in the starting text and in the
    // key and value.
    const ProfileWriteResult result = WriteProfileString("Codefuse", c.key, c.value);
    EXPECT_TRUE(result.ok) << result.message();
    EXPECT_EQ(readIni(), c.after);
    // Reading back the written value checks that the new text also parses as intended.
    EXPECT_EQ(Peek("Codefuse", c.key), c.value);
}

// The cases show that a write disturbs as little as it can. An existing value is replaced where it
// stands, keeping the key's spelling, the blanks around it and the line endings, but dropping its
// quotes. A missing key is added after the section's last non-blank line, using the file's own
// line ending. A missing section is appended at the end, with a line ending added first if the
// file lacked a final one. A leading UTF-8 byte-order mark is kept.
INSTANTIATE_TEST_SUITE_P(Format, ProfileWriteTest, ::testing::Values(
    WriteCase{"ValueReplacedInPlaceKeepingSpellingAndBlanks",
              "; mine\r\n[CODEFUSE]\r\n timelimit = 5 \r\nDuplicates=1\r\n\r\n[Other]\r\nx = y",
              "TimeLimit", "7",
              "; mine\r\n[CODEFUSE]\r\n timelimit = 7 \r\nDuplicates=1\r\n\r\n[Other]\r\nx = y"},
    WriteCase{"OnlyTheSectionOfTheNameIsTouched",
              "[Other]\nTimeLimit=1\n[Codefuse]\nTimeLimit=2\n[Third]\nTimeLimit=3\n", "TimeLimit", "7",
              "[Other]\nTimeLimit=1\n[Codefuse]\nTimeLimit=7\n[Third]\nTimeLimit=3\n"},
    WriteCase{"OnlyTheFirstOfRepeatedKeys", "[Codefuse]\nTimeLimit=2\nTimeLimit=3\n", "TimeLimit", "7",
              "[Codefuse]\nTimeLimit=7\nTimeLimit=3\n"},
    WriteCase{"QuotedValueReplacedWithItsQuotes", "[Codefuse]\nTimeLimit=\"5\"\n", "TimeLimit", "7",
              "[Codefuse]\nTimeLimit=7\n"},
    WriteCase{"EmptyValueFilled", "[Codefuse]\nTimeLimit=  \nA=1\n", "TimeLimit", "7",
              "[Codefuse]\nTimeLimit=7\nA=1\n"},
    WriteCase{"ValueAtEndWithoutNewline", "[Codefuse]\nTimeLimit=15", "TimeLimit", "7",
              "[Codefuse]\nTimeLimit=7"},
    WriteCase{"CrFileKeepsItsEndings", "[Codefuse]\rTimeLimit=15\rA=1\r", "TimeLimit", "7",
              "[Codefuse]\rTimeLimit=7\rA=1\r"},
    WriteCase{"MissingKeyAfterLastLineOfSection", "[Codefuse]\nA=1\n\n\n[Other]\nB=2\n", "TimeLimit", "7",
              "[Codefuse]\nA=1\nTimeLimit=7\n\n\n[Other]\nB=2\n"},
    WriteCase{"MissingKeyInEmptySection", "[Codefuse]\n\n[Other]\n", "TimeLimit", "7",
              "[Codefuse]\nTimeLimit=7\n\n[Other]\n"},
    WriteCase{"MissingKeyUsesCrLf", "[Codefuse]\r\nA=1\r\n\r\n[Other]\r\n", "Sound Effects", "1",
              "[Codefuse]\r\nA=1\r\nSound Effects=1\r\n\r\n[Other]\r\n"},
    WriteCase{"MissingKeyAtEndWithoutNewline", "[Codefuse]\r\nA=1", "TimeLimit", "7",
              "[Codefuse]\r\nA=1\r\nTimeLimit=7\r\n"},
    WriteCase{"CommentedKeyLeftAlone", "[Codefuse]\n;TimeLimit=5\n", "TimeLimit", "7",
              "[Codefuse]\n;TimeLimit=5\nTimeLimit=7\n"},
    WriteCase{"MissingSectionAtEnd", "[Other]\r\nB=2\r\n", "TimeLimit", "7",
              "[Other]\r\nB=2\r\n[Codefuse]\r\nTimeLimit=7\r\n"},
    WriteCase{"MissingSectionAfterLastLineWithoutNewline", "[Other]\nB=2", "TimeLimit", "7",
              "[Other]\nB=2\n[Codefuse]\nTimeLimit=7\n"},
    WriteCase{"KeyOfSameNameInOtherSectionLeftAlone", "[Other]\nTimeLimit=1\n", "TimeLimit", "7",
              "[Other]\nTimeLimit=1\n[Codefuse]\nTimeLimit=7\n"},
    WriteCase{"EmptyFile", "", "TimeLimit", "7", "[Codefuse]\nTimeLimit=7\n"},
    WriteCase{"ByteOrderMarkKeptAndItsSectionUsed", "\xEF\xBB\xBF[Codefuse]\r\nTimeLimit=5\r\n", "TimeLimit", "7",
              "\xEF\xBB\xBF[Codefuse]\r\nTimeLimit=7\r\n"},
    WriteCase{"ByteOrderMarkKeyAddedToItsSection", "\xEF\xBB\xBF[Codefuse]\nTimeLimit=5\n", "Duplicates", "1",
              "\xEF\xBB\xBF[Codefuse]\nTimeLimit=5\nDuplicates=1\n"},
    WriteCase{"ByteOrderMarkAlone", "\xEF\xBB\xBF", "TimeLimit", "7", "\xEF\xBB\xBF[Codefuse]\nTimeLimit=7\n"}),
    CaseName());

TEST_F(ProfileTest, FirstWriteCreatesAPrivateFolderAndFile)
{
    const ProfileWriteResult result = WriteProfileString("Codefuse", "TimeLimit", "7");
    // On success, message() is empty and the path names the file that was written.
    ASSERT_TRUE(result.ok) << result.message();
    EXPECT_EQ(result.path, iniPath().string());
    EXPECT_EQ(result.message(), "");
    EXPECT_EQ(readIni(), "[Codefuse]\nTimeLimit=7\n");
    // A newly created folder gets mode 0700 and the file gets 0600.
    EXPECT_EQ(ModeOf(configDir()), 0700u);
    EXPECT_EQ(ModeOf(iniPath()), 0600u);
}

TEST_F(ProfileTest, WriteKeepsTheFilesMode)
{
    writeIni("[Codefuse]\nTimeLimit=5\n");
    // The file's mode is changed between writes, and each write must keep the mode it finds rather
    // than resetting it to 0600.
    ASSERT_EQ(::chmod(iniPath().c_str(), 0644), 0);
    ASSERT_TRUE(WriteProfileString("Codefuse", "TimeLimit", "7").ok);
    EXPECT_EQ(ModeOf(iniPath()), 0644u);
    ASSERT_EQ(::chmod(iniPath().c_str(), 0640), 0);
    ASSERT_TRUE(WriteProfileString("Codefuse", "Duplicates", "1").ok);
    EXPECT_EQ(ModeOf(iniPath()), 0640u);
    // Both writes went through and the mode was still kept, so keeping the mode does not cost any
    // content.
    EXPECT_EQ(readIni(), "[Codefuse]\nTimeLimit=7\nDuplicates=1\n");
}

TEST_F(ProfileTest, WriteLeavesNothingButTheFileInTheFolder)
{
    // No temporary file and no lock file: the lock is taken on the folder itself.
    ASSERT_TRUE(WriteProfileString("Codefuse", "TimeLimit", "7").ok);
    ASSERT_TRUE(WriteProfileString("Codefuse", "TimeLimit", "8").ok);
    // After two writes, the only entry left in the folder is the settings file itself.
    for (const auto& entry : fs::directory_iterator(configDir()))
        EXPECT_EQ(entry.path(), iniPath());
}

TEST_F(ProfileTest, WriteRemovesTemporariesThatAnInterruptedWriteLeft)
{
    writeIni("[Codefuse]\nTimeLimit=5\n");
    const std::string name = iniPath().filename().string();
    // Stale temporaries have a leading dot, the file name, a dot and exactly six letters or
    // digits.
    const std::vector<std::string> stale = {"." + name + ".a1B2c3", "." + name + ".ZZZZZZ"};
    // Names that only look alike, and a folder of the pattern, are someone else's.
    const std::vector<std::string> kept = {"." + name + ".a1B2c", "." + name + ".a1B2c34", "." + name + "x.a1B2c3",
                                           name + ".a1B2c3", ".other.ini.a1B2c3"};
    // The stale files are large; the test only checks that they are removed.
    for (const auto& n : stale)
        writeFile(configDir() / n, std::string(100000, 'x'));
    for (const auto& n : kept)
        writeFile(configDir() / n, "keep");
    // "dir123" also has six characters, but it is a folder, so it must survive.
    fs::create_directories(configDir() / ("." + name + ".dir123"));

    ASSERT_TRUE(WriteProfileString("Codefuse", "TimeLimit", "7").ok);
    for (const auto& n : stale)
        EXPECT_FALSE(fs::exists(configDir() / n)) << n;
    // Names with five or seven characters, a different stem, no leading dot, or another file's
    // name are left with their content intact.
    for (const auto& n : kept)
        EXPECT_EQ(readFile(configDir() / n), "keep") << n;
    EXPECT_TRUE(fs::is_directory(configDir() / ("." + name + ".dir123")));
    EXPECT_EQ(readIni(), "[Codefuse]\nTimeLimit=7\n");
}

TEST_F(ProfileTest, WriteReplacesTheFileWholeSoAnEarlierReaderKeepsTheOldText)
{
    const std::string old = "[Codefuse]\nTimeLimit=5\n";
    writeIni(old);
    // The stream opens the file before the write and reads after it. It sees the old text, so the
    // write must have put a new file in place rather than rewriting the open one.
    std::ifstream reader(iniPath(), std::ios::binary); // opened before the write, read after it
    ASSERT_TRUE(reader.is_open());
    ASSERT_TRUE(WriteProfileString("Codefuse", "TimeLimit", "7").ok);
    const std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, old);
    // Opening the path afresh gives the new text.
    EXPECT_EQ(readIni(), "[Codefuse]\nTimeLimit=7\n");
}

struct LinkCase : NamedCase {
    // Whether the link holds an absolute path or one relative to the config folder.
    bool absolute;
    // When false, the link dangles, and the first write must create the target.
    bool targetExists;
};

class ProfileSymlinkTest : public TempConfigTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ProfileSymlinkTest, WriteGoesThroughTheLinkAndKeepsIt)
{
    const LinkCase& c = GetParam();
    const fs::path target = root() / "elsewhere" / "real.ini";
    fs::create_directories(target.parent_path());
    if (c.targetExists)
        writeFile(target, "; kept\n[Codefuse]\nTimeLimit=5\n");
    fs::create_directories(configDir());
    // The relative form "../elsewhere/real.ini" names the same target as the absolute path, as
    // seen from the config folder.
    fs::create_symlink(c.absolute ? target : fs::path("../elsewhere/real.ini"), iniPath());

    const ProfileWriteResult result = WriteProfileString("Codefuse", "TimeLimit", "7");
    ASSERT_TRUE(result.ok) << result.message();
    // The result names the link's path, not the target's path.
    EXPECT_EQ(result.path, iniPath().string());
    // The link is still a link, so the write replaced the target behind it and not the link.
    EXPECT_TRUE(fs::is_symlink(iniPath()));
    // An existing target keeps its comment line and only its value changes. A dangling link's
    // target gets a fresh section and key.
    EXPECT_EQ(readFile(target), c.targetExists ? "; kept\n[Codefuse]\nTimeLimit=7\n" : "[Codefuse]\nTimeLimit=7\n");
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), "7");
}

INSTANTIATE_TEST_SUITE_P(Links, ProfileSymlinkTest, ::testing::Values(
    LinkCase{"Absolute", true, true},
    LinkCase{"Relative", false, true},
    LinkCase{"Dangling", true, false}),
    CaseName());

// ---- Failed writes ----------------------------------------------------------------------

// Each case spoils the folder in its own way; the write must fail with the system's reason,
// leave what was there untouched and say so in a sentence.
struct FailureCase : NamedCase {
    // The spoil function runs after the old file is written and damages the folder or the file in
    // one way.
    void (*spoil)(const fs::path& configDir, const fs::path& ini);
    // errno whose strerror text the result's reason must equal.
    int expectedErrno;
    bool needsNonRoot; // permission bits do not stop root
};

class ProfileWriteFailureTest : public TempConfigTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ProfileWriteFailureTest, IsReportedWithPathAndReasonAndLeavesTheOldFile)
{
    const FailureCase& c = GetParam();
    // Only the read-only folder case needs a non-root user; the others still run as root.
    if (c.needsNonRoot && ::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the other cases cover failures as root";

    const std::string old = "[Codefuse]\r\nTimeLimit=5\r\n";
    writeIni(old);
    c.spoil(configDir(), iniPath());
    std::error_code ec;
    // The error_code form keeps a symlink loop from throwing. hadFile is false wherever the spoil
    // function took away or replaced the regular file.
    const bool hadFile = fs::is_regular_file(iniPath(), ec);
    const std::string before = hadFile ? readIni() : std::string();

    const ProfileWriteResult result = WriteProfileString("Codefuse", "TimeLimit", "7");
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(static_cast<bool>(result));
    EXPECT_EQ(result.path, iniPath().string());
    // The reason is exactly the system's text for the errno, with nothing added.
    EXPECT_EQ(result.reason, std::strerror(c.expectedErrno));
    // The message is the fixed sentence: the quoted path, a colon, the reason and a full stop.
    EXPECT_EQ(result.message(),
              "Could not save the settings to \"" + iniPath().string() + "\": " + std::strerror(c.expectedErrno) + ".");
    // Where the old file still exists, it must be unchanged and still readable with its old value
    // 5.
    if (hadFile) {
        EXPECT_EQ(readIni(), before);
        EXPECT_EQ(Peek("Codefuse", "TimeLimit"), "5");
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, ProfileWriteFailureTest, ::testing::Values(
    FailureCase{"ConfigFolderIsAFile",
                [](const fs::path& dir, const fs::path&) {
                    // The whole config folder is swapped for a plain file, so opening anything
                    // inside it fails with ENOTDIR.
                    fs::remove_all(dir);
                    TempConfigTest::writeFile(dir, "not a folder");
                },
                ENOTDIR, false},
    FailureCase{"SettingsFileIsAFolder",
                [](const fs::path&, const fs::path& ini) {
                    fs::remove(ini);
                    // A non-empty folder stands at the file's path, so it cannot simply be
                    // replaced, and the write fails with EISDIR.
                    fs::create_directories(ini / "inside");
                },
                EISDIR, false},
    FailureCase{"SymlinkLoop",
                [](const fs::path& dir, const fs::path& ini) {
                    fs::remove(ini);
                    // The two links point at each other, so resolving the settings path never ends
                    // and fails with ELOOP.
                    fs::create_symlink(dir / "b.ini", ini);
                    fs::create_symlink(ini, dir / "b.ini");
                },
                ELOOP, false},
    FailureCase{"ReadOnlyFolder",
                [](const fs::path& dir, const fs::path&) { ASSERT_EQ(::chmod(dir.c_str(), 0500), 0); },
                EACCES, true}),
    CaseName());

TEST_F(ProfileTest, ReadOnlyFolderAfterAnEarlierWriteStillRefusesToReplaceTheFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the failure cases above cover root";
    // An earlier successful write proves the folder and file were usable before the folder became
    // read-only.
    writeIni("[Codefuse]\nTimeLimit=5\n");
    ASSERT_TRUE(WriteProfileString("Codefuse", "Duplicates", "0").ok);
    // Only the folder loses write permission. The file is not touched, so a write that kept the
    // old file and rewrote it in place could still succeed; the expected EACCES shows the
    // replacement needs the folder.
    ASSERT_EQ(::chmod(configDir().c_str(), 0500), 0);
    const ProfileWriteResult result = WriteProfileString("Codefuse", "TimeLimit", "7");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason, std::strerror(EACCES));
    // The file keeps the text of the earlier successful write, with both keys.
    EXPECT_EQ(readIni(), "[Codefuse]\nTimeLimit=5\nDuplicates=0\n");
}

// ---- Several copies of the game at once -------------------------------------------------

TEST_F(ProfileTest, TwoProcessesWritingAtOnceLoseNoKey)
{
    // Every write adds a key of its own, so a write made from a stale copy of the file would
    // lose a key for good.
    constexpr int kWrites = 150;
    // Each child writes kWrites distinct keys, prefix plus 0 to 149, each with its own number as
    // value.
    const auto writer = [](const std::string& prefix) {
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            ProfileWriteResult result;
            // The store never waits for the other writer: its callers try again.
            do
                result = WriteProfileString("Codefuse", prefix + std::to_string(i), std::to_string(i));
            while (result.busy);
            // Writing result.ok first means the loop keeps writing even after one failure has been
            // recorded.
            ok = result.ok && ok;
        }
        ::_exit(ok ? 0 : 1);
    };
    const pid_t first = ::fork();
    // A failed fork returns -1 in the parent, and the ASSERT ends the test there.
    ASSERT_GE(first, 0);
    if (first == 0)
        writer("Duplicates");
    const pid_t second = ::fork();
    ASSERT_GE(second, 0);
    if (second == 0)
        writer("TimeLimit");

    // Meanwhile a reader must never see a key vanish once it was there: the file is replaced
    // whole, never rewritten in place.
    bool seenFirst = false;
    bool seenSecond = false;
    int vanished = 0;
    // The parent polls while both children write, watching only each writer's first key.
    for (int i = 0; i < 2000; ++i) {
        const bool hasFirst = Peek("Codefuse", "Duplicates0") != kNone;
        const bool hasSecond = Peek("Codefuse", "TimeLimit0") != kNone;
        // A key counts as vanished when it was seen on an earlier pass but is missing now; the
        // bools add as 0 or 1.
        vanished += (seenFirst && !hasFirst) + (seenSecond && !hasSecond);
        seenFirst = seenFirst || hasFirst;
        seenSecond = seenSecond || hasSecond;
    }

    for (const pid_t pid : {first, second}) {
        int status = 0;
        // The wait collects each child so its exit status can be checked.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failed write";
    }
    EXPECT_EQ(vanished, 0);
    int lost = 0;
    for (int i = 0; i < kWrites; ++i) {
        // All 300 keys must be present with their own numbers, so no write worked from an outdated
        // copy of the file.
        for (const char* prefix : {"Duplicates", "TimeLimit"})
            lost += Peek("Codefuse", prefix + std::to_string(i)) != std::to_string(i);
    }
    EXPECT_EQ(lost, 0);
    const std::string text = readIni();
    // find and rfind agree only when [Codefuse] appears once; two racing writers that each added
    // the section would leave two headers.
    EXPECT_EQ(text.find("[Codefuse]"), text.rfind("[Codefuse]")) << text;
}

TEST_F(ProfileTest, WhileAnotherProcessHoldsTheLockAWriteReturnsBusyAtOnceAndWritesNothing)
{
    const std::string old = "[Codefuse]\nTimeLimit=5\n";
    writeIni(old);
    // The helper takes the settings lock on the config folder and holds it until release.
    testsupport::SettingsLockHolder other(configDir());
    ASSERT_TRUE(other.locked());

    const ProfileWriteResult result = WriteProfileString("Codefuse", "TimeLimit", "7");
    EXPECT_FALSE(result.ok);
    // busy separates a locked file from other failures. The caller in the two-process test retries
    // only on this flag.
    EXPECT_TRUE(result.busy);
    EXPECT_EQ(result.message(),
              "Could not save the settings to \"" + iniPath().string() + "\": it is in use by another program.");
    EXPECT_EQ(readIni(), old);
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), "5"); // reads take no lock

    // Once the lock is released, the same write succeeds straight away with busy false.
    other.release();
    const ProfileWriteResult after = WriteProfileString("Codefuse", "TimeLimit", "7");
    EXPECT_TRUE(after.ok) << after.message();
    EXPECT_FALSE(after.busy);
    EXPECT_EQ(readIni(), "[Codefuse]\nTimeLimit=7\n");
}

// ---- Files that are not settings files --------------------------------------------------

// What stands at the settings file's place; each reads as no file and refuses a write.
struct HostileCase : NamedCase {
    // The function puts something other than a regular file of acceptable size at the settings
    // path.
    void (*make)(const fs::path& ini);
    // Text that the failure message must contain.
    const char* reason;
};

std::string Describe(const fs::path& path)
{
    struct stat st {};
    // lstat describes a link itself rather than its target. A FIFO is never opened, so describing
    // it cannot block.
    if (::lstat(path.c_str(), &st) != 0)
        return "missing";
    if (S_ISLNK(st.st_mode))
        return "link to " + fs::read_symlink(path).string();
    // Mode and size, plus the content of a regular file, form a fingerprint that would reveal any
    // change made by the write.
    std::string d = std::to_string(st.st_mode) + " " + std::to_string(st.st_size);
    if (S_ISREG(st.st_mode))
        d += " " + TempConfigTest::readFile(path);
    return d;
}

// The text is the section and key followed by kMaxProfileFileSize semicolons, so the file exceeds
// the limit.
const std::string kTooLarge = "[Codefuse]\nTimeLimit=5\n" + std::string(kMaxProfileFileSize, ';');

class ProfileHostileFileTest : public TempConfigTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(ProfileHostileFileTest, ReadsAsNoFileAndAWriteRefusesItLeavingItAlone)
{
    const HostileCase& c = GetParam();
    // The folder must exist before the case can place its FIFO, link or oversized file in it.
    fs::create_directories(configDir());
    c.make(iniPath());
    const std::string before = Describe(iniPath());

    // A FIFO must not make this wait for a writer, nor /dev/zero fill the memory.
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), kNone);

    const ProfileWriteResult result = WriteProfileString("Codefuse", "TimeLimit", "7");
    EXPECT_FALSE(result.ok);
    // These refusals are not lock contention, so busy stays false and a retrying caller would not
    // loop.
    EXPECT_FALSE(result.busy);
    EXPECT_EQ(result.path, iniPath().string());
    EXPECT_NE(result.message().find(c.reason), std::string::npos) << result.message();
    // Whatever stood there is left exactly as it was, unchanged by the failed write.
    EXPECT_EQ(Describe(iniPath()), before);
}

INSTANTIATE_TEST_SUITE_P(Files, ProfileHostileFileTest, ::testing::Values(
    HostileCase{"Fifo", [](const fs::path& ini) { ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0); },
                "it is not a regular file"},
    HostileCase{"LinkToDevZero", [](const fs::path& ini) { fs::create_symlink("/dev/zero", ini); },
                "it is not a regular file"},
    HostileCase{"LinkToFifo",
                [](const fs::path& ini) {
                    // The FIFO sits in the config folder beside the link, so the link's target is
                    // checked, not only the link.
                    const fs::path fifo = ini.parent_path() / "fifo";
                    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
                    fs::create_symlink(fifo, ini);
                },
                "it is not a regular file"},
    HostileCase{"OneByteOverTheLimit", [](const fs::path& ini) { TempConfigTest::writeFile(ini, kTooLarge); },
                "larger than 64 KB"}),
    CaseName());

TEST_F(ProfileTest, AFileOfExactlyTheLimitIsStillRead)
{
    const std::string head = "[Codefuse]\nTimeLimit=5\n";
    // The padding brings the file to exactly kMaxProfileFileSize bytes, and a file of that size
    // must still be read.
    writeIni(head + std::string(kMaxProfileFileSize - head.size(), ';'));
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), "5");
    // Replacing a value of the same length keeps the size, so the write goes through.
    EXPECT_TRUE(WriteProfileString("Codefuse", "TimeLimit", "7").ok);
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), "7");
}

TEST_F(ProfileTest, AWriteThatWouldTakeTheFileOverTheLimitIsRefused)
{
    const std::string head = "[Codefuse]\nTimeLimit=5\n";
    // The file is 4 bytes under the limit. Adding "Duplicates=1\n" adds 13 bytes, 9 over, so the
    // write is refused before anything is written.
    const std::string old = head + std::string(kMaxProfileFileSize - head.size() - 4, ';');
    writeIni(old);
    const ProfileWriteResult result = WriteProfileString("Codefuse", "Duplicates", "1");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.reason.find("larger than 64 KB"), std::string::npos) << result.reason;
    EXPECT_EQ(readIni(), old);
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), "5");
}

TEST_F(ProfileTest, AReadOnlyFileIsReadButAWriteRefusesItLeavingItAlone)
{
    // Also as root, who could write it: the file's own mode says it is not to be changed.
    const std::string old = "[Codefuse]\nTimeLimit=5\n";
    writeIni(old);
    // Mode 0444 marks the file read-only while the folder stays writable, so only the file's own
    // mode can cause the refusal.
    ASSERT_EQ(::chmod(iniPath().c_str(), 0444), 0);
    // The mode does not stop reading, and the lookup still finds 5.
    EXPECT_EQ(Peek("Codefuse", "TimeLimit"), "5");

    const ProfileWriteResult result = WriteProfileString("Codefuse", "TimeLimit", "7");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.message(),
              "Could not save the settings to \"" + iniPath().string() + "\": the file is read-only.");
    EXPECT_EQ(readIni(), old);
    // The refused write also leaves the mode as it was.
    EXPECT_EQ(ModeOf(iniPath()), 0444u);
}
