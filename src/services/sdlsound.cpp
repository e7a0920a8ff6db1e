// SPDX-License-Identifier: MIT
#include "services/sdlsound.h"

#include <SDL.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <optional>
#include <vector>

#include <dlfcn.h>

#include "framework/datafiles.h"

namespace {

// Far beyond any of the game's sounds (under a second or two each), and within SDL's int sizes.
constexpr std::size_t kMaxSoundFile = 64u << 20;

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
    // SDL stops a device whose output went away (its sound server quit); ours is never paused.
    bool failed() override { return m_id != 0 && SDL_GetAudioDeviceStatus(m_id) == SDL_AUDIO_STOPPED; }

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
    Player(AudioDevice& device, const SdlSoundEngine::Clock& clock, std::atomic<std::uint64_t>& heard)
        : m_device(device), m_clock(clock), m_heard(heard)
    {
    }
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
        if (m_open && m_device.failed()) {
            // Gone with its server: opened again below, by the same rule as a first try.
            m_device.close();
            m_open = false;
        }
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
        m_heard.fetch_add(n, std::memory_order_relaxed);
    }

    // The whole file in the device's format, or nothing when it is not a WAV SDL can read.
    std::vector<Uint8> load(const std::string& path) const
    {
        // Read like every data file: a FIFO or device in the sound's place is no sound, and
        // must not hold the engine up.
        const std::optional<std::string> file = fw::readDataFile(path, kMaxSoundFile);
        if (!file)
            return {};
        SDL_AudioSpec wavFormat{};
        Uint8* data = nullptr;
        Uint32 length = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(file->data(), static_cast<int>(file->size()));
        if (!rw || SDL_LoadWAV_RW(rw, 1, &wavFormat, &data, &length) == nullptr)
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
            // A device that went away takes nothing more.
            const bool done = m_position >= m_sound.size() || m_device.failed();
            m_device.unlock();
            if (done || steady_clock::now() >= deadline)
                return;
            std::this_thread::sleep_for(milliseconds(10));
        }
    }

    AudioDevice& m_device;
    const SdlSoundEngine::Clock& m_clock;
    std::atomic<std::uint64_t>& m_heard;
    bool m_open = false;
    bool m_tried = false;
    std::chrono::steady_clock::time_point m_lastTry{};
    AudioDevice::Format m_format;
    std::vector<Uint8> m_sound;
    std::size_t m_position = 0;
};

} // namespace

struct SdlSoundEngine::State {
    State(std::optional<std::filesystem::path> dir, std::unique_ptr<AudioDevice> dev, Clock clk)
        : soundDir(std::move(dir)), device(std::move(dev)), clock(std::move(clk))
    {
    }

    std::string locate(const std::string& fileName) const;
    void run();

    const std::optional<std::filesystem::path> soundDir;
    const std::unique_ptr<AudioDevice> device;
    const Clock clock;

    std::mutex mutex;
    std::condition_variable wake;  // a request, or the end
    std::condition_variable ended; // the worker is done
    // Only the newest request matters: it would cut off any older one at once.
    std::optional<std::string> pending;
    bool stopping = false;
    bool finished = false;
    // Bytes of sound the device has taken: while it grows, the device is alive.
    std::atomic<std::uint64_t> heard{0};
};

SdlSoundEngine::SdlSoundEngine()
    : SdlSoundEngine(std::nullopt, std::make_unique<SdlAudioDevice>(), &std::chrono::steady_clock::now)
{
}

SdlSoundEngine::SdlSoundEngine(std::filesystem::path soundDir)
    : SdlSoundEngine(std::move(soundDir), std::make_unique<SdlAudioDevice>(), &std::chrono::steady_clock::now)
{
}

SdlSoundEngine::SdlSoundEngine(std::filesystem::path soundDir, std::unique_ptr<AudioDevice> device, Clock clock)
    : SdlSoundEngine(std::optional<std::filesystem::path>(std::move(soundDir)), std::move(device), std::move(clock))
{
}

SdlSoundEngine::SdlSoundEngine(std::optional<std::filesystem::path> soundDir, std::unique_ptr<AudioDevice> device,
                               Clock clock)
    : m_state(std::make_shared<State>(std::move(soundDir), std::move(device), std::move(clock)))
    , m_worker([state = m_state] { state->run(); })
{
}

SdlSoundEngine::~SdlSoundEngine() { finish(); }

bool SdlSoundEngine::finish()
{
    if (!m_worker.joinable())
        return !m_leftBehind;
    using namespace std::chrono;
    State& state = *m_state;
    std::unique_lock lock(state.mutex);
    state.stopping = true;
    state.wake.notify_one();
    const auto start = steady_clock::now();
    auto lastProgress = start;
    auto heard = state.heard.load();
    while (!state.finished) {
        state.ended.wait_until(lock, std::min(lastProgress + stallLimit, start + exitLimit),
                               [&] { return state.finished; });
        const auto now = steady_clock::now();
        if (const auto h = state.heard.load(); h != heard) {
            heard = h;
            lastProgress = now;
        }
        if (state.finished || now >= start + exitLimit || now >= lastProgress + stallLimit)
            break;
    }
    const bool finished = state.finished;
    lock.unlock();
    if (finished) {
        m_worker.join();
    } else {
        m_worker.detach(); // stuck in the audio library: it keeps its state and ends with the program
        m_leftBehind = true;
    }
    return finished;
}

void SdlSoundEngine::play(const std::string& fileName)
{
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->pending = fileName;
    }
    m_state->wake.notify_one();
}

// Looked up on the worker's thread, like everything else that touches files or the device, so
// the caller never waits on the file system.
std::string SdlSoundEngine::State::locate(const std::string& fileName) const
{
    if (!soundDir) {
        const QString found = fw::findDataFile(QString::fromStdString(fileName));
        return found.isEmpty() ? std::string() : QFile::encodeName(found).toStdString();
    }
    if (fileName.empty() || fileName.find('/') != std::string::npos)
        return {};
    const std::filesystem::path path = *soundDir / fileName;
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec) ? path.string() : std::string();
}

void SdlSoundEngine::State::run()
{
    {
        Player output(*device, clock, heard);
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return pending.has_value() || stopping; });
            if (!pending)
                break; // stopping with nothing left to start
            const std::string name = std::move(*pending);
            pending.reset();
            lock.unlock();
            output.play(locate(name)); // empty when there is no such file: silence
            lock.lock();
        }
    }
    // SDL keeps per-thread data (its error text) for threads it did not start; free ours.
    SDL_TLSCleanup();
    const std::lock_guard lock(mutex);
    finished = true;
    ended.notify_all();
}
