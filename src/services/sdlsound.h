// SPDX-License-Identifier: MIT
#pragma once

// The sound service on top of SDL's audio subsystem. play() hands the request to a worker
// thread and returns at once; the worker opens the audio device the first time a sound is
// played and replaces a sound still playing with the new one, in one step as the device sees
// it. A file that cannot be played stops the sound playing and plays nothing; a machine
// without a usable audio device stays silent and says nothing, and is asked again at a later
// sound, at most every few seconds.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "framework/services.h"

// What the engine needs of an audio output: SDL's device in the program, one the tests drive.
class AudioDevice {
public:
    // Signed 16-bit samples in the machine's byte order, channels interleaved.
    struct Format {
        int rate = 0;
        int channels = 0;
    };
    // Fills the buffer with the next bytes to be heard.
    using Render = std::function<void(std::uint8_t* buffer, std::size_t bytes)>;

    virtual ~AudioDevice() = default;
    // Starts calling render from the device's own thread, with the device lock held; gives the
    // format it plays. False when there is no device to open.
    virtual bool open(Format& format, Render render) = 0;
    // While the device is locked, render does not run.
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // Lets what render last gave be heard, then stops calling it.
    virtual void close() = 0;
};

class SdlSoundEngine : public fw::SoundEngine {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // What the device is asked for. A real device may choose otherwise; sounds are converted
    // to whatever it accepts.
    static constexpr int preferredRate = 44100;
    static constexpr int preferredChannels = 2;
    // How long a machine without a device is left alone before it is asked again.
    static constexpr std::chrono::seconds retryInterval{5};

    // Finds sounds with fw::findDataFile: beside the program, then in the installed data folder.
    SdlSoundEngine();
    // Finds sounds in soundDir only.
    explicit SdlSoundEngine(std::filesystem::path soundDir);
    // The same on another output, with time from clock.
    SdlSoundEngine(std::filesystem::path soundDir, std::unique_ptr<AudioDevice> device, Clock clock);
    // Lets a sound still playing finish (the closing sound is played just before the program
    // ends), for at most two seconds, then closes the device.
    ~SdlSoundEngine() override;

    SdlSoundEngine(const SdlSoundEngine&) = delete;
    SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

    void play(const std::string& fileName) override;

private:
    std::string locate(const std::string& fileName) const;
    void run();

    const std::optional<std::filesystem::path> m_soundDir;
    const std::unique_ptr<AudioDevice> m_device;
    const Clock m_clock;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Only the newest request matters: it would cut off any older one at once. An empty path
    // asks for silence (the file could not be found).
    std::optional<std::string> m_pending;
    bool m_stopping = false;
    std::thread m_worker; // last, so it starts after everything it uses
};
