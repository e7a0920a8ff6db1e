// SPDX-License-Identifier: MIT
// The SDL sound service, played through SDL's disk audio driver: whatever reaches the device
// lands in a file, so the tests can see which sound was heard and when it stopped.

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "services/sdlsound.h"
#include "ui/soundeffect.h"
#include "framework/services.h"
#include "tempconfig.h"
#include "soundoutput.h"

namespace {

using namespace std::chrono_literals;

// Two tones told apart by pitch and loudness: a long, quiet low one and a short, loud high one.
enum class Heard { Silence, Long, Short, Other };

constexpr double kLongSeconds = 3.0;
constexpr double kShortSeconds = 0.4;

Heard classify(const Slice& s)
{
    if (s.peak < 300)
        return Heard::Silence;
    if (s.peak >= 4000 && s.peak <= 8000 && s.crossings >= 6 && s.crossings <= 12)
        return Heard::Long;   // 440 Hz at 6000
    if (s.peak >= 15000 && s.crossings >= 30 && s.crossings <= 40)
        return Heard::Short;  // 1760 Hz at 20000
    return Heard::Other;
}

class SoundEngineTest : public TempConfigTest {
protected:
    void SetUp() override
    {
        TempConfigTest::SetUp();
        std::filesystem::create_directories(soundDir());
        writeToneWav(soundDir() / "long.wav", 440.0, 6000, kLongSeconds);
        writeToneWav(soundDir() / "short.wav", 1760.0, 20000, kShortSeconds);
        useDriver("disk");
        ::setenv("SDL_DISKAUDIOFILE", outputFile().c_str(), 1);
    }
    void TearDown() override
    {
        fw::setSoundEngine(nullptr);
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
        TempConfigTest::TearDown();
    }

    // SDL reads these when an engine first opens its device; change them only with no engine alive.
    static void useDriver(const char* driver) { ::setenv("SDL_AUDIODRIVER", driver, 1); }

    std::filesystem::path soundDir() const { return root() / "sounds"; }
    std::filesystem::path outputFile() const { return root() / "output.raw"; }
    DiskOutput output() const
    {
        return DiskOutput(outputFile(), SdlSoundEngine::preferredRate, SdlSoundEngine::preferredChannels);
    }

    std::vector<Heard> heard() const
    {
        std::vector<Heard> result;
        for (const Slice& s : output().slices())
            result.push_back(classify(s));
        return result;
    }
    std::size_t count(Heard what) const
    {
        const auto h = heard();
        return static_cast<std::size_t>(std::count(h.begin(), h.end(), what));
    }
    bool waitFor(Heard what) const
    {
        return waitUntil([&] { return count(what) > 0; });
    }
    // Waits until the output holds the given amount of further audio.
    void waitForMoreOutput(std::chrono::milliseconds amount) const
    {
        const std::size_t target = heard().size() + static_cast<std::size_t>(amount / 10ms);
        ASSERT_TRUE(waitUntil([&] { return heard().size() >= target; }));
    }
};

TEST_F(SoundEngineTest, APlayedFileReachesTheDevice)
{
    SdlSoundEngine engine(soundDir());
    engine.play("short.wav");
    ASSERT_TRUE(waitFor(Heard::Short));
    waitForMoreOutput(std::chrono::milliseconds(static_cast<int>(kShortSeconds * 1000)) + 200ms);

    // The whole tone, once, and silence afterwards.
    const auto h = heard();
    const auto first = std::find(h.begin(), h.end(), Heard::Short);
    const auto last = std::find(h.rbegin(), h.rend(), Heard::Short).base();
    EXPECT_NEAR(static_cast<double>(last - first), kShortSeconds * 100, 2);
    EXPECT_EQ(std::count(h.begin(), h.end(), Heard::Long), 0);
    EXPECT_TRUE(std::all_of(last + 1, h.end(), [](Heard x) { return x == Heard::Silence; }));
}

TEST_F(SoundEngineTest, ANewSoundCutsOffTheOneStillPlaying)
{
    SdlSoundEngine engine(soundDir());
    engine.play("long.wav");
    ASSERT_TRUE(waitFor(Heard::Long));
    engine.play("short.wav");
    ASSERT_TRUE(waitFor(Heard::Short));
    waitForMoreOutput(std::chrono::milliseconds(static_cast<int>(kShortSeconds * 1000)) + 300ms);

    const auto h = heard();
    const auto firstShort = std::find(h.begin(), h.end(), Heard::Short);
    // The long tone stopped where the short one began: it never comes back, is never mixed in,
    // and played for only a fraction of its three seconds.
    EXPECT_EQ(std::count(firstShort, h.end(), Heard::Long), 0);
    EXPECT_LE(std::count(firstShort, h.end(), Heard::Other), 2); // at most the seams
    EXPECT_LT(std::count(h.begin(), h.end(), Heard::Long), static_cast<long>(kLongSeconds * 100 / 2));
    EXPECT_GE(std::count(firstShort, h.end(), Heard::Short), static_cast<long>(kShortSeconds * 100) - 2);
}

struct BadSound {
    const char* name;
    const char* fileName;
    std::string bytes; // the file's contents; "<folder>" makes a folder of that name
    bool missing;      // write nothing
};

void PrintTo(const BadSound& bad, std::ostream* os) { *os << bad.name; }

std::string wavHeader(unsigned formatTag)
{
    std::string h = std::string("RIFF") + std::string("\x24\x00\x00\x00", 4) + "WAVEfmt "
                  + std::string("\x10\x00\x00\x00", 4);
    h += static_cast<char>(formatTag & 0xFF);
    h += static_cast<char>(formatTag >> 8);
    h += std::string("\x01\x00\x22\x56\x00\x00\x44\xAC\x00\x00\x02\x00\x10\x00", 14);
    h += std::string("data\x00\x00\x00\x00", 8);
    return h;
}

class BadSoundTest : public SoundEngineTest, public ::testing::WithParamInterface<BadSound> {};

TEST_P(BadSoundTest, IsSilentAndLeavesThePlayingSoundAlone)
{
    const BadSound& bad = GetParam();
    if (!bad.missing) {
        if (bad.bytes == "<folder>")
            std::filesystem::create_directories(soundDir() / bad.fileName);
        else
            writeBytes(soundDir() / bad.fileName, bad.bytes);
    }

    SdlSoundEngine engine(soundDir());
    engine.play("long.wav");
    ASSERT_TRUE(waitFor(Heard::Long));
    engine.play(bad.fileName);
    waitForMoreOutput(300ms);
    engine.play("short.wav");
    ASSERT_TRUE(waitFor(Heard::Short));

    // The long tone played on without a gap until the good sound replaced it.
    const auto h = heard();
    const auto firstLong = std::find(h.begin(), h.end(), Heard::Long);
    const auto firstShort = std::find(h.begin(), h.end(), Heard::Short);
    EXPECT_GE(firstShort - firstLong, 30);
    EXPECT_LE(std::count_if(firstLong, firstShort, [](Heard x) { return x != Heard::Long; }), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, BadSoundTest, ::testing::Values(
    BadSound{"Missing", "absent.wav", "", true},
    BadSound{"Empty", "empty.wav", "", false},
    BadSound{"Garbage", "garbage.wav", std::string(4096, '\x5A'), false},
    BadSound{"TruncatedHeader", "cut.wav", wavHeader(1).substr(0, 20), false},
    BadSound{"UnsupportedEncoding", "mp3.wav", wavHeader(0x55) + std::string(2048, '\x11'), false},
    BadSound{"NoSamples", "nothing.wav", wavHeader(1), false},
    BadSound{"AFolder", "folder.wav", "<folder>", false},
    BadSound{"ANameWithAPath", "../sounds/short.wav", "", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SoundEngineTest, AnAudioDeviceThatCannotOpenIsSilentAndHarmless)
{
    useDriver("no-such-audio-driver");
    {
        SdlSoundEngine engine(soundDir());
        engine.play("short.wav");
        engine.play("long.wav");
        std::this_thread::sleep_for(100ms); // let the worker try the device
        engine.play("short.wav");
    } // shuts down without a device to close
    EXPECT_FALSE(output().exists());

    useDriver("disk");
    SdlSoundEngine engine(soundDir());
    engine.play("short.wav");
    EXPECT_TRUE(waitFor(Heard::Short));
}

TEST_F(SoundEngineTest, SoundEffectsOffNeverReachTheDeviceAndSwitchingOnNeedsNoRestart)
{
    SdlSoundEngine engine(soundDir());
    fw::setSoundEngine(&engine);

    writeIni("[Codefuse]\nSound Effects=0\n");
    PlaySoundEffect("short.wav");
    // Far longer than a played sound takes to reach the device.
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(count(Heard::Short) + count(Heard::Long) + count(Heard::Other), 0u);

    writeIni("[Codefuse]\nSound Effects=1\n");
    PlaySoundEffect("short.wav");
    EXPECT_TRUE(waitFor(Heard::Short));
}

TEST_F(SoundEngineTest, TheGameSoundsAreFoundBesideTheProgram)
{
    int argc = 1;
    char arg0[] = "test";
    char* argv[] = {arg0, nullptr};
    QCoreApplication app(argc, argv);

    SdlSoundEngine engine; // looks beside the test program, where the build puts the sounds
    engine.play("win.wav");
    EXPECT_TRUE(waitUntil([&] {
        const auto s = output().slices();
        return std::any_of(s.begin(), s.end(), [](const Slice& x) { return x.peak > 5000; });
    }));
}

} // namespace
