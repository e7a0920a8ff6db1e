// SPDX-License-Identifier: MIT
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "settings/gamesettings.h"
#include "settings/inisection.h"
#include "tempconfig.h"

namespace {

using Getter = std::int16_t (CGameSettings::*)() const;
using Setter = ProfileWriteResult (CGameSettings::*)(std::int16_t) const;

// 258 zeros followed by 7 make 259 characters whose value is 7. Appending "x" puts the letter at
// character 260, which is ignored, so the read gives 7. Dropping one zero puts the "x" at
// character 259, so it is judged, and the read falls back to the default 12.
const std::string k259Digits = std::string(258, '0') + "7";

} // namespace

using GameSettingsTest = TempConfigTest;

// With no settings file at all, each getter falls back to its default (12 guesses, no duplicates,
// no sound, limit 15, no peg symbols), and reading alone must not create the config folder.
TEST_F(GameSettingsTest, WithoutAFileEverySettingIsItsDefaultAndNothingIsCreated)
{
    EXPECT_EQ(theSettings.GetNumberOfGuesses(), 12);
    EXPECT_EQ(theSettings.GetDuplicates(), 0);
    EXPECT_EQ(theSettings.GetSoundEffects(), 0);
    EXPECT_EQ(theSettings.GetTimeLimit(), 15);
    EXPECT_EQ(theSettings.GetPegSymbols(), 0);
    EXPECT_FALSE(std::filesystem::exists(configDir()));
}

TEST_F(GameSettingsTest, WithoutTheSectionEverySettingIsItsDefault)
{
    // The same keys stand under [Other]; the getters look only in [Codefuse], so none of these
    // values is picked up.
    writeIni("[Other]\nNumberOfGuesses=3\nDuplicates=1\nSound Effects=1\nTimeLimit=3\n");
    EXPECT_EQ(theSettings.GetNumberOfGuesses(), 12);
    EXPECT_EQ(theSettings.GetDuplicates(), 0);
    EXPECT_EQ(theSettings.GetSoundEffects(), 0);
    EXPECT_EQ(theSettings.GetTimeLimit(), 15);
}

// One stored line, Key=stored under [Codefuse], with the getter that reads it and what the getter
// must return; the case's name comes from NamedCase.
struct StoredCase : NamedCase {
    const char* key;
    std::string stored;
    Getter get;
    std::int16_t expected;
};

class StoredValueTest : public TempConfigTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, ReadsAsThePlainDigitsAllowWithinTheRange)
{
    const StoredCase& c = GetParam();
    // The file is replaced on each case and holds only the section header and this one line, so
    // nothing else can affect the getter.
    writeIni("[Codefuse]\n" + std::string(c.key) + "=" + c.stored + "\n");
    EXPECT_EQ((theSettings.*c.get)(), c.expected);
}

// The cases pin the ranges: guesses count only for 1 to 12 and the time limit only for 1 to 15,
// and anything else gives the default. Duplicates has no range, so wrapping shows through: 32768
// reads as -32768 and 65535 as -1. For guesses, 65537 wraps to 1, which is in range and kept.
// 32768 wraps to -32768, which is out of range, so it gives 12. "\"5\"" reads as 5 because the
// store strips the quotes before the digits are judged.
INSTANTIATE_TEST_SUITE_P(Settings, StoredValueTest, ::testing::Values(
    StoredCase{"GuessesOne", "NumberOfGuesses", "1", &CGameSettings::GetNumberOfGuesses, 1},
    StoredCase{"GuessesTwelve", "NumberOfGuesses", "12", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesLeadingZeros", "NumberOfGuesses", "007", &CGameSettings::GetNumberOfGuesses, 7},
    StoredCase{"GuessesPlusSign", "NumberOfGuesses", "+7", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesMinusSign", "NumberOfGuesses", "-3", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesTrailingLetter", "NumberOfGuesses", "7a", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesInnerBlank", "NumberOfGuesses", "1 1", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesDecimalPoint", "NumberOfGuesses", "7.0", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesEmpty", "NumberOfGuesses", "", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesZero", "NumberOfGuesses", "0", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesThirteen", "NumberOfGuesses", "13", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesWrapsModulo65536", "NumberOfGuesses", "65537", &CGameSettings::GetNumberOfGuesses, 1},
    StoredCase{"GuessesNegativeAfterWrap", "NumberOfGuesses", "32768", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesQuoted", "NumberOfGuesses", "\"5\"", &CGameSettings::GetNumberOfGuesses, 5},
    // Bytes above 127 are never digits, whatever the locale thinks (superscript two in
    // Latin-1, Arabic-Indic three in UTF-8).
    StoredCase{"GuessesLatin1Superscript", "NumberOfGuesses", "7\xB2", &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"GuessesUtf8ArabicDigit", "NumberOfGuesses", "\xD9\xA3", &CGameSettings::GetNumberOfGuesses, 12},
    // Only the first 259 characters count: what follows them is never looked at.
    StoredCase{"GuessesJudgedByFirst259", "NumberOfGuesses", k259Digits + "x", &CGameSettings::GetNumberOfGuesses, 7},
    StoredCase{"GuessesLetterWithinFirst259", "NumberOfGuesses", k259Digits.substr(1) + "x",
               &CGameSettings::GetNumberOfGuesses, 12},
    StoredCase{"TimeLimitOne", "TimeLimit", "1", &CGameSettings::GetTimeLimit, 1},
    StoredCase{"TimeLimitFifteen", "TimeLimit", "15", &CGameSettings::GetTimeLimit, 15},
    StoredCase{"TimeLimitSixteen", "TimeLimit", "16", &CGameSettings::GetTimeLimit, 15},
    StoredCase{"TimeLimitZero", "TimeLimit", "0", &CGameSettings::GetTimeLimit, 15},
    StoredCase{"TimeLimitLetters", "TimeLimit", "ten", &CGameSettings::GetTimeLimit, 15},
    StoredCase{"DuplicatesTwo", "Duplicates", "2", &CGameSettings::GetDuplicates, 2},
    StoredCase{"DuplicatesLetter", "Duplicates", "x", &CGameSettings::GetDuplicates, 0},
    StoredCase{"DuplicatesLargestPositive", "Duplicates", "32767", &CGameSettings::GetDuplicates, 32767},
    StoredCase{"DuplicatesSmallestNegative", "Duplicates", "32768", &CGameSettings::GetDuplicates, -32768},
    StoredCase{"DuplicatesAllOnes", "Duplicates", "65535", &CGameSettings::GetDuplicates, -1},
    StoredCase{"DuplicatesWrapsToZero", "Duplicates", "65536", &CGameSettings::GetDuplicates, 0},
    // 10^259 - 1 is -1 modulo 65536; a parser that does not reduce as it goes overflows.
    StoredCase{"DuplicatesLongestNumber", "Duplicates", std::string(259, '9'), &CGameSettings::GetDuplicates, -1},
    StoredCase{"SoundOn", "Sound Effects", "1", &CGameSettings::GetSoundEffects, 1},
    StoredCase{"SoundCaseOfKeyIgnored", "SOUND EFFECTS", "1", &CGameSettings::GetSoundEffects, 1},
    StoredCase{"SoundKeyWithoutBlankIsAnotherKey", "SoundEffects", "1", &CGameSettings::GetSoundEffects, 0},
    StoredCase{"SoundMinusSign", "Sound Effects", "-1", &CGameSettings::GetSoundEffects, 0},
    StoredCase{"PegSymbolsOn", "Peg Symbols", "1", &CGameSettings::GetPegSymbols, 1},
    StoredCase{"PegSymbolsKeyWithoutBlankIsAnotherKey", "PegSymbols", "1", &CGameSettings::GetPegSymbols, 0}),
    CaseName());

// Getters keep nothing between calls. Each call reads the file again, so a rewrite or a removal
// shows up at once.
TEST_F(GameSettingsTest, EveryReadSeesTheFileAsItIsNow)
{
    writeIni("[Codefuse]\nTimeLimit=5\nNumberOfGuesses=8\n");
    EXPECT_EQ(theSettings.GetTimeLimit(), 5);
    EXPECT_EQ(theSettings.GetNumberOfGuesses(), 8);
    writeIni("[Codefuse]\nTimeLimit=9\n");
    EXPECT_EQ(theSettings.GetTimeLimit(), 9);
    // NumberOfGuesses is gone from the rewritten file, so it drops back to its default rather than
    // keeping the 8 read before.
    EXPECT_EQ(theSettings.GetNumberOfGuesses(), 12);
    std::filesystem::remove(iniPath());
    // With the file removed, the read finds no value and gives the default, as in the first test.
    EXPECT_EQ(theSettings.GetTimeLimit(), 15);
}

// A setter call on an empty config folder, the single line it must leave, and what the matching
// getter reads back from that line.
struct WrittenCase : NamedCase {
    Setter set;
    std::int16_t value;
    const char* line; // the line the setter leaves in the file
    Getter get;
    std::int16_t readBack;
};

class SetterTest : public TempConfigTest, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(SetterTest, WritesTheNumberUncheckedAndTheGetterAppliesItsRange)
{
    const WrittenCase& c = GetParam();
    const ProfileWriteResult result = (theSettings.*c.set)(c.value);
    ASSERT_TRUE(result.ok) << result.message();
    // The setter creates the section header itself. The whole file must be exactly the header plus
    // one line, with \n endings.
    EXPECT_EQ(readIni(), "[Codefuse]\n" + std::string(c.line) + "\n");
    // Setters store any number. The range is applied only on read, so TimeLimit=60 reads back as
    // 15 and NumberOfGuesses=0 as 12.
    EXPECT_EQ((theSettings.*c.get)(), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Settings, SetterTest, ::testing::Values(
    WrittenCase{"TimeLimitSeven", &CGameSettings::SetTimeLimit, 7, "TimeLimit=7", &CGameSettings::GetTimeLimit, 7},
    WrittenCase{"TimeLimitOutOfRange", &CGameSettings::SetTimeLimit, 60, "TimeLimit=60", &CGameSettings::GetTimeLimit, 15},
    WrittenCase{"GuessesZero", &CGameSettings::SetNumberOfGuesses, 0, "NumberOfGuesses=0",
                &CGameSettings::GetNumberOfGuesses, 12},
    WrittenCase{"GuessesThree", &CGameSettings::SetNumberOfGuesses, 3, "NumberOfGuesses=3",
                &CGameSettings::GetNumberOfGuesses, 3},
    WrittenCase{"DuplicatesOn", &CGameSettings::SetDuplicates, 1, "Duplicates=1", &CGameSettings::GetDuplicates, 1},
    // "%d" writes the sign, which the reader does not accept: a negative number reads back
    // as the default.
    WrittenCase{"DuplicatesNegative", &CGameSettings::SetDuplicates, -32768, "Duplicates=-32768",
                &CGameSettings::GetDuplicates, 0},
    WrittenCase{"SoundOn", &CGameSettings::SetSoundEffects, 1, "Sound Effects=1", &CGameSettings::GetSoundEffects, 1},
    WrittenCase{"PegSymbolsOn", &CGameSettings::SetPegSymbols, 1, "Peg Symbols=1", &CGameSettings::GetPegSymbols, 1},
    WrittenCase{"SoundOff", &CGameSettings::SetSoundEffects, 0, "Sound Effects=0", &CGameSettings::GetSoundEffects, 0}),
    CaseName());

TEST_F(GameSettingsTest, DialogWritesOnANewSystemLeaveFiveLines)
{
    // The Difficulty dialog's three keys in its order, then the Settings dialog's.
    ASSERT_TRUE(theSettings.SetNumberOfGuesses(12).ok);
    // Each setter adds its key at the end of the [Codefuse] section, so the file keeps the order
    // of the calls.
    ASSERT_TRUE(theSettings.SetDuplicates(0).ok);
    ASSERT_TRUE(theSettings.SetTimeLimit(15).ok);
    ASSERT_TRUE(theSettings.SetSoundEffects(1).ok);
    // Four keys give five lines: the header written by the first setter, then one line per key.
    EXPECT_EQ(readIni(), "[Codefuse]\nNumberOfGuesses=12\nDuplicates=0\nTimeLimit=15\nSound Effects=1\n");

    // Confirming again replaces the values where they stand.
    ASSERT_TRUE(theSettings.SetNumberOfGuesses(6).ok);
    // These keys already exist, so each value is replaced on its own line. The order stays the
    // same, and Sound Effects, which is not written again, is kept.
    ASSERT_TRUE(theSettings.SetDuplicates(1).ok);
    ASSERT_TRUE(theSettings.SetTimeLimit(3).ok);
    EXPECT_EQ(readIni(), "[Codefuse]\nNumberOfGuesses=6\nDuplicates=1\nTimeLimit=3\nSound Effects=1\n");
    EXPECT_EQ(theSettings.GetNumberOfGuesses(), 6);
    EXPECT_EQ(theSettings.GetDuplicates(), 1);
    EXPECT_EQ(theSettings.GetTimeLimit(), 3);
    EXPECT_EQ(theSettings.GetSoundEffects(), 1);
}

TEST_F(GameSettingsTest, SettersReportAFailedWrite)
{
    // A plain file stands where the config folder must be created, so the write cannot make its
    // folder.
    std::filesystem::create_directories(root());
    writeFile(configDir(), "a file where the folder should be");
    const ProfileWriteResult result = theSettings.SetSoundEffects(1);
    EXPECT_FALSE(result.ok);
    // The failed result still names the full settings file path, and it carries a non-empty reason
    // for the message.
    EXPECT_EQ(result.path, iniPath().string());
    EXPECT_FALSE(result.reason.empty());
    // The failed write left nothing behind to read, so the getter still gives the default 0.
    EXPECT_EQ(theSettings.GetSoundEffects(), 0);
}
