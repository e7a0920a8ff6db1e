// SPDX-License-Identifier: MIT
#include "services/sdlsound.h"

#include <SDL.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

#include <dlfcn.h>

#include "framework/datafiles.h"

namespace {

// SDL's own messages (a missing driver, a device that would not open) are not the player's
// business; the game is silent instead.
void DiscardSdlMessage(void*, int, SDL_LogPriority, const char*) {}

// ALSA, which SDL tries when no sound server answers, writes its complaints about a missing
// card straight to stderr, at every try. Its handler is set through the library SDL will load.
void DiscardAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void SilenceAudioLibraries()
{
    SDL_LogSetOutputFunction(&DiscardSdlMessage, nullptr);
    static const bool alsaSilenced = [] {
        void* alsa = ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL); // kept for the run
        if (!alsa)
            return false;
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        using SetHandler = int (*)(Handler);
        const auto set = reinterpret_cast<SetHandler>(::dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&DiscardAlsaMessage) == 0;
    }();
    (void)alsaSilenced;
}

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() = default;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
    ~SdlAudioDevice() override { close(); }

    bool open(Format& format, Render render) override
    {
        SilenceAudioLibraries();
        // The audio subsystem brings up SDL's events, whose Ctrl+C handler would swallow the
        // signal that should end the program.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Codefuse");
        // Brought up anew at every try, so a device that appeared since is found.
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        m_render = std::move(render);
        SDL_AudioSpec want{};
        want.freq = SdlSoundEngine::preferredRate;
        want.format = AUDIO_S16SYS;
        want.channels = SdlSoundEngine::preferredChannels;
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        m_id = SDL_OpenAudioDevice(nullptr, 0, &want, &m_have,
                                   SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (m_id == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        format = {m_have.freq, m_have.channels};
        SDL_PauseAudioDevice(m_id, 0);
        return true;
    }

    void lock() override { SDL_LockAudioDevice(m_id); }
    void unlock() override { SDL_UnlockAudioDevice(m_id); }

    void close() override
    {
        if (m_id == 0)
            return;
        // The device still holds what it last took from the callback.
        SDL_Delay(static_cast<Uint32>(2 * 1000 * m_have.samples / std::max(m_have.freq, 1)));
        SDL_CloseAudioDevice(m_id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_id = 0;
    }

private:
    static void SDLCALL Callback(void* self, Uint8* stream, int len)
    {
        static_cast<SdlAudioDevice*>(self)->m_render(stream, static_cast<std::size_t>(len));
    }

    SDL_AudioDeviceID m_id = 0;
    SDL_AudioSpec m_have{};
    Render m_render;
};

// The sound being heard and how far it got, shared with the device's thread under its lock.
class Player {
public:
    Player(AudioDevice& device, const SdlSoundEngine::Clock& clock) : m_device(device), m_clock(clock) {}
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    ~Player()
    {
        if (!m_open)
            return;
        drain();
        m_device.close();
    }

    // An empty path, or a file that cannot be played, stops the sound playing.
    void play(const std::string& path)
    {
        if (!ready())
            return;
        std::vector<Uint8> sound = path.empty() ? std::vector<Uint8>() : load(path);
        // One step as the device's thread sees it: the old sound ends where the new one begins,
        // without a buffer of silence between them.
        m_device.lock();
        m_sound.swap(sound);
        m_position = 0;
        m_device.unlock();
    } // the old sound is freed here, outside the lock

private:
    bool ready()
    {
        if (m_open)
            return true;
        const auto now = m_clock();
        if (m_tried && now - m_lastTry < SdlSoundEngine::retryInterval)
            return false;
        m_tried = true;
        m_lastTry = now;
        m_open = m_device.open(m_format, [this](std::uint8_t* buffer, std::size_t bytes) { render(buffer, bytes); });
        return m_open;
    }

    void render(std::uint8_t* buffer, std::size_t bytes)
    {
        const std::size_t n = std::min(bytes, m_sound.size() - m_position);
        if (n > 0) // without a sound there is no data to copy from
            std::memcpy(buffer, m_sound.data() + m_position, n);
        m_position += n;
        std::memset(buffer + n, 0, bytes - n);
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
                                            AUDIO_S16SYS, static_cast<Uint8>(m_format.channels), m_format.rate);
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
        // Whole frames only, so the device never plays half a frame.
        const std::size_t frame = 2 * static_cast<std::size_t>(std::max(m_format.channels, 1));
        out.resize(out.size() - out.size() % frame);
        return out;
    }

    // Waits, for at most two seconds, until the device has taken the whole sound.
    void drain()
    {
        using namespace std::chrono;
        const auto deadline = steady_clock::now() + seconds(2);
        for (;;) {
            m_device.lock();
            const bool done = m_position >= m_sound.size();
            m_device.unlock();
            if (done || steady_clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

    AudioDevice& m_device;
    const SdlSoundEngine::Clock& m_clock;
    bool m_open = false;
    bool m_tried = false;
    std::chrono::steady_clock::time_point m_lastTry{};
    AudioDevice::Format m_format;
    std::vector<Uint8> m_sound;
    std::size_t m_position = 0;
};

} // namespace

SdlSoundEngine::SdlSoundEngine()
    : m_device(std::make_unique<SdlAudioDevice>())
    , m_clock(&std::chrono::steady_clock::now)
    , m_worker([this] { run(); })
{
}

SdlSoundEngine::SdlSoundEngine(std::filesystem::path soundDir)
    : SdlSoundEngine(std::move(soundDir), std::make_unique<SdlAudioDevice>(), &std::chrono::steady_clock::now)
{
}

SdlSoundEngine::SdlSoundEngine(std::filesystem::path soundDir, std::unique_ptr<AudioDevice> device, Clock clock)
    : m_soundDir(std::move(soundDir)), m_device(std::move(device)), m_clock(std::move(clock)), m_worker([this] { run(); })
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
    std::string path = locate(fileName); // empty when there is no such file: silence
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
        Player output(*m_device, m_clock);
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
