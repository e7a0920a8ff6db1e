// SPDX-License-Identifier: MIT
#pragma once

// The sound service on top of SDL's audio subsystem. play() hands the request to a worker
// thread and returns at once; the worker owns every SDL call, opens the audio device the first
// time a sound is played and replaces a sound still playing with the new one. A missing or
// unreadable file, or a machine without a usable audio device, plays nothing and says nothing.

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "framework/services.h"

class SdlSoundEngine : public fw::SoundEngine {
public:
    // What the device is asked for. A real device may choose otherwise; sounds are converted
    // to whatever it accepts.
    static constexpr int preferredRate = 44100;
    static constexpr int preferredChannels = 2;

    // Finds sounds with fw::findDataFile: beside the program, then in the installed data folder.
    SdlSoundEngine();
    // Finds sounds in soundDir only.
    explicit SdlSoundEngine(std::filesystem::path soundDir);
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

    std::mutex m_mutex;
    std::condition_variable m_wake;
    // Only the newest request matters: it would cut off any older one at once.
    std::optional<std::string> m_pending;
    bool m_stopping = false;
    std::thread m_worker; // last, so it starts after everything it uses
};
