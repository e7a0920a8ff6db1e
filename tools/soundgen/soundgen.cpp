// SPDX-License-Identifier: MIT
// Synthesises the game's four sound effects as 16-bit mono PCM WAV files.
// Usage: codefuse_soundgen <output folder>
// The output is the same on every run: all noise comes from fixed seeds, and random numbers
// are turned into samples by our own arithmetic rather than the library's distributions,
// whose results differ between standard libraries.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<double>;

class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_engine(seed) {}
    double uniform() { return static_cast<double>(m_engine() >> 8) / 16777216.0; } // [0, 1)
    double white() { return uniform() * 2.0 - 1.0; }

private:
    std::mt19937 m_engine;
};

Samples silence(double seconds) { return Samples(static_cast<std::size_t>(seconds * kRate), 0.0); }

double t(std::size_t i) { return static_cast<double>(i) / kRate; }

// Linear ramps at both ends, so no sound starts or stops with a click.
void fadeEdges(Samples& s, double inSeconds, double outSeconds)
{
    const auto in = static_cast<std::size_t>(inSeconds * kRate);
    const auto out = static_cast<std::size_t>(outSeconds * kRate);
    for (std::size_t i = 0; i < in && i < s.size(); ++i)
        s[i] *= static_cast<double>(i) / static_cast<double>(in);
    for (std::size_t i = 0; i < out && i < s.size(); ++i)
        s[s.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
}

void normalise(Samples& s, double peak)
{
    double max = 0.0;
    for (double v : s)
        max = std::max(max, std::abs(v));
    if (max > 0.0)
        for (double& v : s)
            v *= peak / max;
}

// A lit fuse: a bright hiss that flickers, with sparks crackling through it.
Samples fuse()
{
    Samples s = silence(1.2);
    Noise noise(0x0F05E);
    double lowState = 0.0;
    double flicker = 0.5;
    double spark = 0.0;
    double sparkDecay = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // High-passed noise is the hiss; a slow random walk makes it flicker like a burning fuse.
        const double w = noise.white();
        lowState += 0.08 * (w - lowState);
        const double hiss = w - lowState;
        if (i % 256 == 0)
            flicker = std::clamp(flicker + 0.25 * noise.white(), 0.25, 1.0);
        // About forty sparks a second, each a few milliseconds of quickly fading noise.
        if (noise.uniform() < 40.0 / kRate) {
            spark = 0.5 + 0.5 * noise.uniform();
            sparkDecay = std::exp(-1.0 / (kRate * (0.001 + 0.003 * noise.uniform())));
        }
        const double crackle = spark * noise.white();
        spark *= sparkDecay;
        s[i] = 0.35 * flicker * hiss + crackle;
    }
    fadeEdges(s, 0.03, 0.15);
    normalise(s, 0.6);
    return s;
}

// A struck bell: a few inharmonic partials, the higher ones dying first.
void addBell(Samples& s, double start, double frequency, double level)
{
    struct Partial { double ratio, amplitude, decay; };
    static constexpr Partial partials[] = {
        {1.0, 1.0, 2.2}, {2.0, 0.45, 4.0}, {2.76, 0.25, 6.0}, {5.4, 0.1, 10.0}};
    const auto first = static_cast<std::size_t>(start * kRate);
    for (std::size_t i = first; i < s.size(); ++i) {
        const double time = t(i - first);
        const double attack = std::min(1.0, time / 0.004);
        double v = 0.0;
        for (const Partial& p : partials)
            v += p.amplitude * std::exp(-p.decay * time) * std::sin(2.0 * kPi * frequency * p.ratio * time);
        s[i] += level * attack * v;
    }
}

// Closing: a two-note chime falling a fifth.
Samples chime()
{
    Samples s = silence(1.5);
    addBell(s, 0.0, 783.99, 1.0);  // G5
    addBell(s, 0.38, 523.25, 1.0); // C5
    fadeEdges(s, 0.0, 0.2);
    normalise(s, 0.7);
    return s;
}

// A brassy note: a handful of harmonics under an attack-decay-sustain-release envelope.
void addBrass(Samples& s, double start, double length, double frequency, double level, double vibrato)
{
    const auto first = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(length * kRate);
    double phase = 0.0;
    for (std::size_t n = 0; n < count && first + n < s.size(); ++n) {
        const double time = t(n);
        const double release = length - time;
        double env = std::min(1.0, time / 0.015);
        env *= 0.75 + 0.25 * std::exp(-time / 0.06);
        env *= std::min(1.0, release / 0.05);
        const double f = frequency * (1.0 + vibrato * std::sin(2.0 * kPi * 5.5 * time) * std::min(1.0, time / 0.3));
        phase += 2.0 * kPi * f / kRate;
        double v = 0.0;
        for (int h = 1; h <= 6; ++h)
            v += std::sin(h * phase) / h;
        s[first + n] += level * env * v;
    }
}

// Winning: a rising major arpeggio that lands on a held chord.
Samples fanfare()
{
    Samples s = silence(1.3);
    const double notes[] = {523.25, 659.25, 783.99, 1046.50}; // C5 E5 G5 C6
    const double step = 0.12;
    for (int k = 0; k < 3; ++k)
        addBrass(s, k * step, step * 0.95, notes[k], 1.0, 0.0);
    const double held = 3 * step;
    const double holdLength = 1.3 - held;
    addBrass(s, held, holdLength, notes[3], 1.0, 0.006);
    addBrass(s, held, holdLength, notes[2], 0.5, 0.006);
    addBrass(s, held, holdLength, notes[1], 0.4, 0.006);
    addBrass(s, held, holdLength, notes[0] / 2.0, 0.4, 0.0);
    fadeEdges(s, 0.0, 0.1);
    normalise(s, 0.8);
    return s;
}

// Losing: a sharp crack of noise, a falling low thump and a long rumble that dies away.
Samples explosion()
{
    Samples s = silence(1.8);
    Noise noise(0xB00B5);
    double low1 = 0.0;
    double low2 = 0.0;
    double thumpPhase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double time = t(i);
        const double w = noise.white();
        const double crack = w * std::exp(-time / 0.06);
        // Two one-pole low-passes leave the rumble below a couple of hundred hertz.
        low1 += 0.05 * (w - low1);
        low2 += 0.05 * (low1 - low2);
        const double rumble = 6.0 * low2 * std::exp(-time / 0.55);
        const double thumpFrequency = 30.0 + 40.0 * std::exp(-time / 0.15);
        thumpPhase += 2.0 * kPi * thumpFrequency / kRate;
        const double thump = std::sin(thumpPhase) * std::exp(-time / 0.3);
        s[i] = 0.8 * crack + rumble + 0.7 * thump;
    }
    fadeEdges(s, 0.002, 0.3);
    normalise(s, 0.95);
    return s;
}

void put16(std::ofstream& out, std::uint16_t v)
{
    const char bytes[] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    out.write(bytes, 2);
}

void put32(std::ofstream& out, std::uint32_t v)
{
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

bool writeWav(const std::filesystem::path& path, const Samples& s)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(s.size() * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);            // fmt chunk size
    put16(out, 1);             // PCM
    put16(out, 1);             // mono
    put32(out, kRate);
    put32(out, kRate * 2);     // bytes per second
    put16(out, 2);             // bytes per frame
    put16(out, 16);            // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (double v : s) {
        const long q = std::lround(std::clamp(v, -1.0, 1.0) * 32767.0);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(q)));
    }
    out.close();
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);

    const struct { const char* name; Samples samples; } sounds[] = {
        {"first.wav", fuse()},
        {"last.wav", chime()},
        {"win.wav", fanfare()},
        {"lose.wav", explosion()},
    };
    for (const auto& sound : sounds) {
        if (!writeWav(dir / sound.name, sound.samples)) {
            std::fprintf(stderr, "soundgen: cannot write %s\n", (dir / sound.name).c_str());
            return 1;
        }
    }
    return 0;
}
