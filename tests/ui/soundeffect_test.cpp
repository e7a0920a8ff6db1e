// SPDX-License-Identifier: MIT
// PlaySoundEffect obeys the player's "Sound Effects" switch, read from the settings file at
// every call, and hands the bare name to the installed sound service.

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/soundeffect.h"
#include "framework/services.h"
#include "recordingservices.h"
#include "tempconfig.h"

namespace {

// SetUp runs the base setup before installing the recording engine. TearDown removes the engine
// before the base teardown, so no pointer to this member stays installed.
class SoundEffectTest : public TempConfigTest {
protected:
    void SetUp() override
    {
        TempConfigTest::SetUp();
        fw::setSoundEngine(&m_engine);
    }
    void TearDown() override
    {
        fw::setSoundEngine(nullptr);
        TempConfigTest::TearDown();
    }

    // Replaces the whole settings file with one holding only the Sound Effects key.
    void setSoundEffects(const std::string& value) const { writeIni("[Codefuse]\nSound Effects=" + value + "\n"); }
    const std::vector<std::string>& played() const { return m_engine.played; }

private:
    testsupport::RecordingSoundEngine m_engine;
};

struct SwitchCase {
    const char* name;
    const char* ini; // nullptr: no settings file at all
    bool plays;
};

// Lets googletest name a failing case by its name field instead of dumping raw bytes.
void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }

class SoundEffectSwitchTest : public SoundEffectTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundEffectSwitchTest, PlaysTheBareNameOnlyWhenTheSwitchIsNonZero)
{
    // A null ini leaves the fixture's folder without any settings file.
    if (GetParam().ini)
        writeIni(GetParam().ini);
    PlaySoundEffect("lose.wav");
    if (GetParam().plays)
        EXPECT_EQ(played(), std::vector<std::string>{"lose.wav"});
    else
        EXPECT_TRUE(played().empty());
}

// The lambda uses each case's name as its test name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(Settings, SoundEffectSwitchTest, ::testing::Values(
    SwitchCase{"NoSettingsFile", nullptr, false},
    SwitchCase{"Off", "[Codefuse]\nSound Effects=0\n", false},
    SwitchCase{"On", "[Codefuse]\nSound Effects=1\n", true},
    SwitchCase{"AnyNonZeroNumberIsOn", "[Codefuse]\nSound Effects=2\n", true},
    SwitchCase{"NegativeIsOn", "[Codefuse]\nSound Effects=65535\n", true},
    SwitchCase{"MalformedReadsAsOff", "[Codefuse]\nSound Effects=yes\n", false},
    SwitchCase{"OtherSectionIsIgnored", "[Other]\nSound Effects=1\n", false}),
    [](const auto& row) { return std::string(row.param.name); });

// The switch is read again at every call: only the two sounds played between "1" and the last "0"
// are recorded.
TEST_F(SoundEffectTest, ChangesToTheFileApplyAtTheNextSound)
{
    setSoundEffects("0");
    PlaySoundEffect("first.wav");
    setSoundEffects("1");
    PlaySoundEffect("win.wav");
    PlaySoundEffect("lose.wav");
    setSoundEffects("0");
    PlaySoundEffect("last.wav");
    EXPECT_EQ(played(), (std::vector<std::string>{"win.wav", "lose.wav"}));
}

TEST_F(SoundEffectTest, WithoutASoundServiceNothingHappens)
{
    setSoundEffects("1");
    // The engine is removed after the file has turned sounds on, so only the missing service can
    // stop the sound.
    fw::setSoundEngine(nullptr);
    PlaySoundEffect("first.wav"); // must not dereference a missing service
    EXPECT_TRUE(played().empty());
}

} // namespace
