// SPDX-License-Identifier: MIT
// The SDL sound service, played through SDL's disk audio driver: whatever reaches the device
// lands in a file, so the tests can see which sound was heard and when it stopped.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// One buffer of the device (1024 frames at 44100 Hz) in 10 ms slices, rounded up: the seam
// between two sounds may fall anywhere in one.
constexpr long kSlicesPerBuffer = 3;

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
    EXPECT_LE(std::count(firstShort, h.end(), Heard::Other), kSlicesPerBuffer); // the seam
    // No silence between them: the switch happens inside one device buffer.
    const auto lastLong = std::find(std::make_reverse_iterator(firstShort), h.rend(), Heard::Long).base();
    EXPECT_LE(firstShort - lastLong, kSlicesPerBuffer);
    EXPECT_LT(std::count(h.begin(), h.end(), Heard::Long), static_cast<long>(kLongSeconds * 100 / 2));
    EXPECT_GE(std::count(firstShort, h.end(), Heard::Short), static_cast<long>(kShortSeconds * 100) - kSlicesPerBuffer);
}

struct BadSound {
    const char* name;
    const char* fileName;
    std::string bytes; // the file's contents; "<folder>" makes a folder of that name, "<fifo>" a FIFO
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

// The engine on an output the test drives: the test is the device's thread, and takes a
// buffer whenever it chooses. After every locked step of the engine it also takes one, so it
// sees the sound at the worst moment: between any two steps of a switch.
class HandDrivenDevice final : public AudioDevice {
public:
    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr std::size_t kFrames = 64;

    std::atomic<bool> available{true};
    std::atomic<bool> broken{false}; // gone away since it opened, as with a server that quit
    std::atomic<int> opens{0};
    std::atomic<int> closes{0};

    bool open(Format& format, Render render) override
    {
        ++opens;
        if (!available)
            return false;
        broken = false;
        format = {kRate, kChannels};
        const std::lock_guard lock(m_mutex);
        m_render = std::move(render);
        return true;
    }
    void lock() override { m_mutex.lock(); }
    void unlock() override
    {
        m_between.push_back(renderLocked());
        m_mutex.unlock();
    }
    void close() override { ++closes; }
    bool failed() override { return broken; }

    // One buffer, as the device's thread would take it now: its left-channel samples.
    std::vector<std::int16_t> pull()
    {
        const std::lock_guard lock(m_mutex);
        return renderLocked();
    }
    // The buffers taken right after each locked step of the engine, so far.
    std::vector<std::vector<std::int16_t>> between()
    {
        const std::lock_guard lock(m_mutex);
        return m_between;
    }

private:
    std::vector<std::int16_t> renderLocked()
    {
        std::vector<std::int16_t> frames(kFrames * kChannels);
        if (m_render)
            m_render(reinterpret_cast<std::uint8_t*>(frames.data()), frames.size() * sizeof(std::int16_t));
        std::vector<std::int16_t> left;
        for (std::size_t i = 0; i < frames.size(); i += kChannels)
            left.push_back(frames[i]);
        return left;
    }

    std::mutex m_mutex;
    Render m_render;
    std::vector<std::vector<std::int16_t>> m_between;
};

// Sounds at the device's own format, so they reach it sample for sample: each holds one value.
enum class Level : std::int16_t { Silence = 0, First = 1000, Second = 2000 };

Level levelOf(const std::vector<std::int16_t>& buffer)
{
    if (std::all_of(buffer.begin(), buffer.end(), [&](std::int16_t v) { return v == buffer.front(); }))
        return static_cast<Level>(buffer.front());
    return static_cast<Level>(-1); // a mixture
}

class HandDrivenTest : public TempConfigTest {
protected:
    void SetUp() override
    {
        TempConfigTest::SetUp();
        std::filesystem::create_directories(soundDir());
        writeLevelWav("first.wav", Level::First, 2.0);
        writeLevelWav("second.wav", Level::Second, 2.0);
    }

    std::filesystem::path soundDir() const { return root() / "sounds"; }
    void writeLevelWav(const char* name, Level level, double seconds) const
    {
        writePcmWav(soundDir() / name, HandDrivenDevice::kRate, HandDrivenDevice::kChannels,
                    static_cast<std::int16_t>(level), seconds);
    }

    // The engine waits at its end until the device has taken the sound playing; nobody takes
    // it here, so the engine is silenced first.
    struct Silencer {
        HandDrivenTest* test;
        void operator()(SdlSoundEngine* engine) const
        {
            engine->play("");
            EXPECT_TRUE(test->waitForLevel(Level::Silence));
            delete engine;
        }
    };
    using Engine = std::unique_ptr<SdlSoundEngine, Silencer>;

    Engine makeEngine()
    {
        auto device = std::make_unique<HandDrivenDevice>();
        m_device = device.get();
        return Engine(new SdlSoundEngine(soundDir(), std::move(device),
                                         [this] {
                                             ++m_clockReads;
                                             return m_now.load();
                                         }),
                      Silencer{this});
    }
    HandDrivenDevice& device() { return *m_device; }
    bool waitForLevel(Level level)
    {
        return waitUntil([&] { return levelOf(device().pull()) == level; });
    }

    std::atomic<std::chrono::steady_clock::time_point> m_now{std::chrono::steady_clock::time_point{}};
    std::atomic<int> m_clockReads{0};

private:
    HandDrivenDevice* m_device = nullptr;
};

class HandDrivenBadSoundTest : public HandDrivenTest, public ::testing::WithParamInterface<BadSound> {};

TEST_F(HandDrivenTest, ASwitchToANewSoundIsOneStepForTheDevice)
{
    const auto engine = makeEngine();
    engine->play("first.wav");
    ASSERT_TRUE(waitForLevel(Level::First));
    engine->play("second.wav");
    ASSERT_TRUE(waitForLevel(Level::Second));

    // Whenever the device took a buffer, it was the whole of one sound or the other, and once
    // the second had begun the first never came back; no buffer of silence came between.
    std::vector<Level> seen;
    for (const auto& buffer : device().between())
        seen.push_back(levelOf(buffer));
    const auto second = std::find(seen.begin(), seen.end(), Level::Second);
    ASSERT_NE(second, seen.end());
    EXPECT_TRUE(std::all_of(seen.begin(), second, [](Level l) { return l == Level::First; }));
    EXPECT_TRUE(std::all_of(second, seen.end(), [](Level l) { return l == Level::Second; }));
}

TEST_P(HandDrivenBadSoundTest, StopsThePlayingSoundAndPlaysNothing)
{
    const BadSound& bad = GetParam();
    if (!bad.missing) {
        if (bad.bytes == "<folder>")
            std::filesystem::create_directories(soundDir() / bad.fileName);
        else if (bad.bytes == "<fifo>")
            ASSERT_EQ(::mkfifo((soundDir() / bad.fileName).c_str(), 0600), 0);
        else
            writeBytes(soundDir() / bad.fileName, bad.bytes);
    }
    const auto engine = makeEngine();
    engine->play("first.wav");
    ASSERT_TRUE(waitForLevel(Level::First));
    engine->play(bad.fileName);
    ASSERT_TRUE(waitForLevel(Level::Silence));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(levelOf(device().pull()), Level::Silence);
    engine->play("second.wav");
    EXPECT_TRUE(waitForLevel(Level::Second));
}

TEST_F(HandDrivenTest, WithoutADeviceAtStartALaterSoundTriesAgainAtMostEveryFewSeconds)
{
    const auto engine = makeEngine();
    device().available = false;
    engine->play("first.wav");
    ASSERT_TRUE(waitUntil([&] { return device().opens == 1; }));

    // A device appears; a sound soon after the failed try does not look for it yet.
    device().available = true;
    m_now = m_now.load() + SdlSoundEngine::retryInterval - std::chrono::seconds(1);
    const int reads = m_clockReads;
    engine->play("first.wav");
    ASSERT_TRUE(waitUntil([&] { return m_clockReads > reads; })); // the engine looked at the time
    EXPECT_EQ(device().opens, 1);
    EXPECT_EQ(levelOf(device().pull()), Level::Silence);

    m_now = m_now.load() + std::chrono::seconds(1);
    engine->play("second.wav");
    ASSERT_TRUE(waitForLevel(Level::Second));
    EXPECT_EQ(device().opens, 2);
}

// A device that fails while open (its sound server restarted) is opened again at a later
// sound, by the same rule as a device missing at start: at most once every few seconds.
TEST_F(HandDrivenTest, ADeviceThatFailedIsOpenedAgainAtALaterSoundAtMostEveryFewSeconds)
{
    using std::chrono::seconds;
    const auto engine = makeEngine();
    engine->play("first.wav");
    ASSERT_TRUE(waitForLevel(Level::First));
    ASSERT_EQ(device().opens, 1);

    // Gone a second after it opened: too soon to try again.
    m_now = m_now.load() + seconds(1);
    device().broken = true;
    int reads = m_clockReads;
    engine->play("second.wav");
    ASSERT_TRUE(waitUntil([&] { return m_clockReads > reads; }));
    EXPECT_EQ(device().opens, 1);
    EXPECT_EQ(device().closes, 1);

    m_now = m_now.load() + SdlSoundEngine::retryInterval - seconds(1);
    engine->play("second.wav");
    ASSERT_TRUE(waitForLevel(Level::Second));
    EXPECT_EQ(device().opens, 2);

    // Gone again, and the server is not back yet: one try, then quiet for the interval.
    m_now = m_now.load() + seconds(60);
    device().broken = true;
    device().available = false;
    engine->play("first.wav");
    ASSERT_TRUE(waitUntil([&] { return device().opens == 3; }));
    device().available = true;
    m_now = m_now.load() + SdlSoundEngine::retryInterval - seconds(1);
    reads = m_clockReads;
    engine->play("first.wav");
    ASSERT_TRUE(waitUntil([&] { return m_clockReads > reads; }));
    EXPECT_EQ(device().opens, 3);
    m_now = m_now.load() + seconds(1);
    engine->play("first.wav");
    ASSERT_TRUE(waitForLevel(Level::First));
    EXPECT_EQ(device().opens, 4);
}

// An audio library that never answers: open() blocks until the test lets it go, or the device
// opens and then takes nothing more.
class StuckDevice final : public AudioDevice {
public:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
        bool entered = false;
        bool destroyed = false;
    };

    StuckDevice(std::shared_ptr<Gate> gate, bool blockInOpen) : m_gate(std::move(gate)), m_blockInOpen(blockInOpen) {}
    ~StuckDevice() override
    {
        const std::lock_guard lock(m_gate->mutex);
        m_gate->destroyed = true;
        m_gate->changed.notify_all();
    }

    bool open(Format& format, Render) override
    {
        format = {HandDrivenDevice::kRate, HandDrivenDevice::kChannels};
        std::unique_lock lock(m_gate->mutex);
        m_gate->entered = true;
        m_gate->changed.notify_all();
        if (m_blockInOpen)
            m_gate->changed.wait(lock, [&] { return m_gate->released; });
        return true;
    }
    void lock() override {}
    void unlock() override {}
    void close() override {}

private:
    std::shared_ptr<Gate> m_gate;
    bool m_blockInOpen;
};

class StuckDeviceTest : public HandDrivenTest, public ::testing::WithParamInterface<bool> {};

// The engine's end waits for the last sound only while the device takes it: a device stuck in
// the audio library is left behind with the engine's thread, and the program still ends.
TEST_P(StuckDeviceTest, TheEngineEndsWhileItsDeviceIsStuck)
{
    const bool blockInOpen = GetParam();
    auto gate = std::make_shared<StuckDevice::Gate>();
    auto engine = std::make_unique<SdlSoundEngine>(soundDir(), std::make_unique<StuckDevice>(gate, blockInOpen),
                                                   [] { return std::chrono::steady_clock::time_point{}; });
    engine->play("first.wav");
    {
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(gate->changed.wait_for(lock, 20s, [&] { return gate->entered; }));
    }
    engine->play("second.wav");
    auto ending = std::async(std::launch::async, [&] { engine.reset(); });
    ASSERT_EQ(ending.wait_for(20s), std::future_status::ready);
    {
        const std::lock_guard lock(gate->mutex);
        if (blockInOpen) {
            EXPECT_FALSE(gate->destroyed); // still held by the thread left behind
        }
        gate->released = true;
        gate->changed.notify_all();
    }
    // Let go, the thread finishes what it holds by itself.
    std::unique_lock lock(gate->mutex);
    EXPECT_TRUE(gate->changed.wait_for(lock, 20s, [&] { return gate->destroyed; }));
}

INSTANTIATE_TEST_SUITE_P(Stuck, StuckDeviceTest, ::testing::Values(true, false),
                         [](const auto& row) { return std::string(row.param ? "InOpen" : "WhilePlaying"); });

INSTANTIATE_TEST_SUITE_P(Files, HandDrivenBadSoundTest, ::testing::Values(
    BadSound{"Missing", "absent.wav", "", true},
    BadSound{"Empty", "empty.wav", "", false},
    BadSound{"Garbage", "garbage.wav", std::string(4096, '\x5A'), false},
    BadSound{"TruncatedHeader", "cut.wav", wavHeader(1).substr(0, 20), false},
    BadSound{"UnsupportedEncoding", "mp3.wav", wavHeader(0x55) + std::string(2048, '\x11'), false},
    BadSound{"NoSamples", "nothing.wav", wavHeader(1), false},
    BadSound{"AFolder", "folder.wav", "<folder>", false},
    BadSound{"AFifo", "fifo.wav", "<fifo>", false}, // opening it to read would wait for a writer
    BadSound{"ANameWithAPath", "../sounds/short.wav", "", true}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(SoundEngineTest, AnAudioDeviceThatCannotOpenIsSilentAndHarmless)
{
    useDriver("no-such-audio-driver");
    {
        SdlSoundEngine engine(soundDir());
        engine.play("short.wav");
        engine.play("long.wav");
        engine.play("short.wav");
    } // tries the device for the newest sound, then shuts down without a device to close
    EXPECT_FALSE(output().exists());

    useDriver("disk");
    SdlSoundEngine engine(soundDir());
    engine.play("short.wav");
    EXPECT_TRUE(waitFor(Heard::Short));
}

// Where no card exists, ALSA (and SDL) would complain on the terminal at every try.
TEST_F(SoundEngineTest, ADeviceThatCannotOpenSaysNothingOnTheTerminal)
{
    useDriver("alsa");
    ::setenv("ALSA_CONFIG_PATH", (root() / "no-card.conf").c_str(), 1); // a card that does not exist
    writeBytes(root() / "no-card.conf", "pcm.!default { type hw card nosuchcard }\n");
    const std::filesystem::path captured = root() / "stderr.txt";
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    ::dup2(file, 2);
    ::close(file);
    {
        SdlSoundEngine engine(soundDir());
        engine.play("short.wav");
    } // the device was tried for the sound before the engine ends
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::unsetenv("ALSA_CONFIG_PATH");
    EXPECT_EQ(TempConfigTest::readFile(captured), "");
    EXPECT_FALSE(output().exists());
}

TEST_F(SoundEngineTest, SoundEffectsOffNeverReachTheDeviceAndSwitchingOnNeedsNoRestart)
{
    SdlSoundEngine engine(soundDir());
    fw::setSoundEngine(&engine);

    writeIni("[Codefuse]\nSound Effects=0\n");
    PlaySoundEffect("long.wav");

    writeIni("[Codefuse]\nSound Effects=1\n");
    PlaySoundEffect("short.wav");
    ASSERT_TRUE(waitFor(Heard::Short));
    EXPECT_EQ(count(Heard::Long), 0u);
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
