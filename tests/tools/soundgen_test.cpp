// SPDX-License-Identifier: MIT
// The four sound effects the build synthesises: well-formed WAV files that every sound
// service can read, short, audible without clipping, and the same on every build.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Reads `bytes` bytes at `at` as a little-endian unsigned value, shifting in from the last byte
// down: bytes 0x10 0x00 give 16. b.at throws std::out_of_range past the end.
std::uint32_t le(const std::string& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

class GeneratedSoundTest : public ::testing::TestWithParam<const char*> {};

TEST_P(GeneratedSoundTest, IsAShortAudibleMonoPcmWav)
{
    const std::string wav = readFile(std::filesystem::path(CODEFUSE_DATA_OUTPUT_DIR) / GetParam());
    // 44 bytes is the plain header; asserting it keeps the fixed-offset header reads below inside
    // the string.
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size excludes the 8 bytes of the "RIFF" tag and the size field itself.
    EXPECT_EQ(le(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le(wav, 16, 4), 16u);     // plain PCM fmt chunk
    EXPECT_EQ(le(wav, 20, 2), 1u);      // PCM
    EXPECT_EQ(le(wav, 22, 2), 1u);      // mono
    const std::uint32_t rate = le(wav, 24, 4);
    EXPECT_EQ(rate, 22050u);
    EXPECT_EQ(le(wav, 28, 4), rate * 2); // bytes per second
    EXPECT_EQ(le(wav, 32, 2), 2u);      // bytes per frame
    EXPECT_EQ(le(wav, 34, 2), 16u);     // bits per sample
    EXPECT_EQ(wav.substr(36, 4), "data");
    const std::uint32_t dataBytes = le(wav, 40, 4);
    // The data chunk must fill the file exactly after the 44-byte header, so no other chunks may
    // follow it.
    ASSERT_EQ(dataBytes, wav.size() - 44);

    // Mono 16-bit means 2 bytes per frame: 22050 data bytes at 22050 Hz is 0.5 s.
    const double seconds = dataBytes / 2.0 / rate;
    EXPECT_GT(seconds, 0.3);
    EXPECT_LT(seconds, 2.0);

    int peak = 0;
    // i + 1 < size keeps each two-byte read inside the file.
    for (std::size_t i = 44; i + 1 < wav.size(); i += 2)
        peak = std::max(peak, std::abs(static_cast<int>(static_cast<std::int16_t>(le(wav, i, 2)))));
    // The peak must exceed half of full scale, 16383.
    EXPECT_GT(peak, 32767 / 2) << "too quiet to hear";
    // A sample at full positive scale counts as clipped, and so does -32768, whose magnitude is
    // 32768.
    EXPECT_LT(peak, 32767) << "clipped";
    // Starts and ends near silence, so it neither clicks on nor clicks off.
    EXPECT_LT(std::abs(static_cast<std::int16_t>(le(wav, 44, 2))), 1000);
    // The last sample is the final two bytes of the file.
    EXPECT_LT(std::abs(static_cast<std::int16_t>(le(wav, wav.size() - 2, 2))), 1000);
}

INSTANTIATE_TEST_SUITE_P(Sounds, GeneratedSoundTest,
                         ::testing::Values("first.wav", "last.wav", "win.wav", "lose.wav"),
                         [](const auto& row) {
                             // Names each case after the file's stem: "first.wav" becomes "first".
                             const std::string name = row.param;
                             return name.substr(0, name.find('.'));
                         });

TEST(SoundGenerator, WritesTheSameFilesOnEveryRun)
{
    // mkdtemp replaces the XXXXXX in place, so it needs the string's writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "codefuse-sounds-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path dir = pattern;
    // Single quotes keep paths with spaces as one shell argument each.
    const std::string command = std::string("'") + CODEFUSE_SOUNDGEN + "' '" + dir.string() + "'";
    // std::system returns 0 only when the shell ran the generator and it exited with status 0.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"first.wav", "last.wav", "win.wav", "lose.wav"}) {
        const std::string fresh = readFile(dir / name);
        EXPECT_FALSE(fresh.empty()) << name;
        // Compares byte for byte with the build's copy; a mismatch prints only the file name.
        EXPECT_TRUE(fresh == readFile(std::filesystem::path(CODEFUSE_DATA_OUTPUT_DIR) / name)) << name;
    }
    std::filesystem::remove_all(dir);
}

} // namespace
