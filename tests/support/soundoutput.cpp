// SPDX-License-Identifier: MIT
#include "soundoutput.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <thread>

namespace {

// Appends the low 16 bits of v in little-endian order, as WAV headers and samples are stored.
void put16(std::string& out, unsigned v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v)
{
    // Low half first keeps the 32-bit value little-endian.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void writeToneWav(const std::filesystem::path& path, double frequency, int amplitude, double seconds)
{
    constexpr int rate = 22050;
    // Truncates toward zero: 0.5 s gives 11025 frames.
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string wav = "RIFF";
    // The RIFF size counts everything after its own 8 bytes: 36 header bytes plus 2 bytes per mono
    // 16-bit frame, e.g. 36 + 22050 for 0.5 s.
    put32(wav, 36 + frames * 2);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, 1);
    put32(wav, rate);
    // Byte rate is rate times 2 bytes per frame; the block align after it is those same 2 bytes.
    put32(wav, rate * 2);
    put16(wav, 2);
    put16(wav, 16);
    wav += "data";
    put32(wav, frames * 2);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / rate);
        // Going through int16_t and then uint16_t keeps a negative sample's two's-complement bits
        // for put16.
        put16(wav, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v))));
    }
    writeBytes(path, wav);
}

void writePcmWav(const std::filesystem::path& path, int rate, int channels, std::int16_t value, double seconds)
{
    // Counts one value per channel per frame: 0.1 s at 44100 Hz in stereo gives 4410 * 2 = 8820
    // samples.
    const auto samples = static_cast<std::uint32_t>(seconds * rate) * static_cast<std::uint32_t>(channels);
    const auto blockAlign = static_cast<unsigned>(2 * channels);
    std::string wav = "RIFF";
    put32(wav, 36 + samples * 2);
    wav += "WAVEfmt ";
    put32(wav, 16);
    put16(wav, 1);
    put16(wav, static_cast<unsigned>(channels));
    put32(wav, static_cast<std::uint32_t>(rate));
    // Byte rate is rate times blockAlign, 2 bytes for each channel of a frame.
    put32(wav, static_cast<std::uint32_t>(rate) * blockAlign);
    put16(wav, blockAlign);
    put16(wav, 16);
    wav += "data";
    put32(wav, samples * 2);
    for (std::uint32_t i = 0; i < samples; ++i)
        put16(wav, static_cast<std::uint16_t>(value));
    writeBytes(path, wav);
}

bool waitUntil(const std::function<bool()>& cond, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!cond()) {
        // Checks once more at the deadline, so a condition that came true during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() >= deadline)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::vector<Slice> DiskOutput::slices() const
{
    std::ifstream in(m_file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t frameBytes = 2 * static_cast<std::size_t>(m_channels);
    const std::size_t frames = bytes.size() / frameBytes;
    // rate / 100 frames make one 10 ms slice, e.g. 441 frames at 44100 Hz.
    const auto sliceFrames = static_cast<std::size_t>(m_rate / 100);

    std::vector<Slice> result;
    // A trailing partial slice is dropped; a missing or short file gives no slices.
    for (std::size_t start = 0; start + sliceFrames <= frames; start += sliceFrames) {
        Slice slice;
        int previous = 0;
        for (std::size_t f = start; f < start + sliceFrames; ++f) {
            std::int16_t v;
            // Reads only the first sample of each frame, the left channel.
            std::memcpy(&v, bytes.data() + f * frameBytes, 2); // the device's native byte order
            slice.peak = std::max(slice.peak, std::abs(static_cast<int>(v)));
            if ((v > 0 && previous < 0) || (v < 0 && previous > 0))
                ++slice.crossings;
            // Zero samples keep the last sign, so 5, 0, -5 counts one crossing; previous restarts
            // at 0 in each slice, so a sign change across a slice boundary is not counted.
            if (v != 0)
                previous = v;
        }
        result.push_back(slice);
    }
    return result;
}
