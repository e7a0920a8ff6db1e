// SPDX-License-Identifier: MIT
#pragma once

// The sound service on top of SDL's audio subsystem. play() hands the request to a worker
// thread and returns at once; the worker opens the audio device the first time a sound is
// played and replaces a sound still playing with the new one, in one step as the device sees
// it. A file that cannot be played stops the sound playing and plays nothing; a machine
// without a usable audio device stays silent and says nothing, and is asked again at a later
// sound, at most every few seconds. A device that fails or goes away while open (a sound
// server restarted) is opened again the same way. Nothing here waits on the device without a
// bound: a sound server that stops answering costs the program silence, never a hang.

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
    // True once an open device has failed or gone away; it must be closed and opened again.
    virtual bool failed() { return false; }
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
    // At its end the engine waits for the device to take the last sound, but gives up once the
    // device has taken nothing for this long (a server that stopped answering), or after
    // exitLimit in any case, and leaves its thread behind.
    static constexpr std::chrono::milliseconds stallLimit{400};
    static constexpr std::chrono::milliseconds exitLimit{2500};

    // Finds sounds with fw::findDataFile: beside the program, then in the installed data folder.
    SdlSoundEngine();
    // Finds sounds in soundDir only.
    explicit SdlSoundEngine(std::filesystem::path soundDir);
    // The same on another output, with time from clock.
    SdlSoundEngine(std::filesystem::path soundDir, std::unique_ptr<AudioDevice> device, Clock clock);
    // Lets a sound still playing finish (the closing sound is played just before the program
    // ends) while the device keeps taking it, within the limits above, then closes the device.
    ~SdlSoundEngine() override;

    SdlSoundEngine(const SdlSoundEngine&) = delete;
    SdlSoundEngine& operator=(const SdlSoundEngine&) = delete;

    void play(const std::string& fileName) override;
    // The wait of the engine's end, as described above; false when the worker was left behind.
    bool finish() override;

private:
    struct State;
    SdlSoundEngine(std::optional<std::filesystem::path> soundDir, std::unique_ptr<AudioDevice> device, Clock clock);

    // What the worker uses lives as long as the worker, even when the engine has left it behind.
    std::shared_ptr<State> m_state;
    bool m_leftBehind = false;
    std::thread m_worker; // last, so it starts after everything it uses
};
