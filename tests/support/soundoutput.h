// SPDX-License-Identifier: MIT
#pragma once

// Helpers for the sound tests: test tones written as WAV files, and a reader for what SDL's
// disk audio driver writes (the device's raw samples, paced in real time).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// A sine tone as 16-bit mono PCM at 22050 Hz.
void writeToneWav(const std::filesystem::path& path, double frequency, int amplitude, double seconds);
// The same value in every sample: 16-bit PCM at the given rate and channel count.
void writePcmWav(const std::filesystem::path& path, int rate, int channels, std::int16_t value, double seconds);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);

// Polls cond every 20 ms until it holds or the timeout passes; returns the last answer.
bool waitUntil(const std::function<bool()>& cond,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// One 10 ms slice of the output's left channel.
struct Slice {
    int peak = 0;
    int crossings = 0; // sign changes: about 2 * frequency / 100 for a tone
};

// The disk driver's output file, read as interleaved signed 16-bit samples.
class DiskOutput {
public:
    DiskOutput(std::filesystem::path file, int rate, int channels)
        : m_file(std::move(file)), m_rate(rate), m_channels(channels) {}

    bool exists() const { return std::filesystem::exists(m_file); }
    std::vector<Slice> slices() const;

private:
    std::filesystem::path m_file;
    int m_rate;
    int m_channels;
};
