// SPDX-License-Identifier: MIT
#include "services/sdlsound.h"

#include <SDL.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <climits>
#include <vector>

#include "framework/datafiles.h"

namespace {

// The audio device as the worker thread sees it. Used from that thread only.
class AudioOutput {
public:
    AudioOutput() = default;
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    ~AudioOutput()
    {
        if (m_device != 0) {
            drain();
            SDL_CloseAudioDevice(m_device);
        }
        if (m_subsystem)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    void play(const std::string& path)
    {
        if (!open())
            return;
        const std::vector<Uint8> pcm = load(path);
        if (pcm.empty())
            return; // a file we cannot play leaves the current sound alone
        SDL_ClearQueuedAudio(m_device);
        SDL_QueueAudio(m_device, pcm.data(), static_cast<Uint32>(pcm.size()));
    }

private:
    // One attempt only: a machine without sound stays quiet rather than retrying (and having
    // the audio libraries complain on the terminal) at every sound.
    bool open()
    {
        if (m_tried)
            return m_device != 0;
        m_tried = true;
        // The audio subsystem brings up SDL's events, whose Ctrl+C handler would swallow the
        // signal that should end the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Codefuse");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_subsystem = true;

        SDL_AudioSpec want{};
        want.freq = SdlSoundEngine::preferredRate;
        want.format = AUDIO_S16SYS;
        want.channels = SdlSoundEngine::preferredChannels;
        want.samples = 1024;
        want.callback = nullptr; // sounds are queued
        m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &m_spec, SDL_AUDIO_ALLOW_ANY_CHANGE);
        if (m_device != 0)
            SDL_PauseAudioDevice(m_device, 0);
        return m_device != 0;
    }

    // The whole file in the device's format, or nothing when it is not a WAV SDL can read.
    std::vector<Uint8> load(const std::string& path) const
    {
        SDL_AudioSpec wavFormat{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        if (SDL_LoadWAV(path.c_str(), &wavFormat, &data, &length) == nullptr)
            return {};
        // SDL_AudioCVT rather than SDL_AudioStream: the stream's resampler drops the last
        // thousand or so frames of a sound when it is flushed.
        std::vector<Uint8> out;
        SDL_AudioCVT cvt;
        const int built = SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
                                            m_spec.format, m_spec.channels, m_spec.freq);
        if (built == 0) {
            out.assign(data, data + length);
        } else if (built > 0 && length <= static_cast<Uint32>(INT_MAX / cvt.len_mult)) {
            out.resize(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
            std::copy(data, data + length, out.begin());
            cvt.buf = out.data();
            cvt.len = static_cast<int>(length);
            if (SDL_ConvertAudio(&cvt) == 0)
                out.resize(static_cast<std::size_t>(cvt.len_cvt));
            else
                out.clear();
        }
        SDL_FreeWAV(data);
        return out;
    }

    void drain() const
    {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + seconds(2);
        while (SDL_GetQueuedAudioSize(m_device) > 0 && steady_clock::now() < deadline)
            SDL_Delay(10);
        // The device still holds what it last took from the queue.
        SDL_Delay(static_cast<Uint32>(2 * 1000 * m_spec.samples / std::max(m_spec.freq, 1)));
    }

    bool m_tried = false;
    bool m_subsystem = false;
    SDL_AudioDeviceID m_device = 0;
    SDL_AudioSpec m_spec{};
};

} // namespace

SdlSoundEngine::SdlSoundEngine() : m_worker([this] { run(); }) {}

SdlSoundEngine::SdlSoundEngine(std::filesystem::path soundDir)
    : m_soundDir(std::move(soundDir)), m_worker([this] { run(); })
{
}

SdlSoundEngine::~SdlSoundEngine()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    m_worker.join();
}

void SdlSoundEngine::play(const std::string& fileName)
{
    std::string path = locate(fileName);
    if (path.empty())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(path);
    }
    m_wake.notify_one();
}

// Looked up on the caller's thread: the data-file lookup asks Qt for the program's folder.
std::string SdlSoundEngine::locate(const std::string& fileName) const
{
    if (!m_soundDir) {
        const QString found = fw::findDataFile(QString::fromStdString(fileName));
        return found.isEmpty() ? std::string() : QFile::encodeName(found).toStdString();
    }
    if (fileName.empty() || fileName.find('/') != std::string::npos)
        return {};
    const std::filesystem::path path = *m_soundDir / fileName;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
}

void SdlSoundEngine::run()
{
    {
        AudioOutput output;
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_pending.has_value() || m_stopping; });
            if (!m_pending)
                break; // stopping with nothing left to start
            const std::string path = std::move(*m_pending);
            m_pending.reset();
            lock.unlock();
            output.play(path);
            lock.lock();
        }
    }
    // SDL keeps per-thread data (its error text) for threads it did not start; free ours.
    SDL_TLSCleanup();
}
