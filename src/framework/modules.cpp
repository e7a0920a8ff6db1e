// SPDX-License-Identifier: MIT
#include "framework/modules.h"

#include "framework/datafiles.h"

#include <QDir>
#include <QFile>
#include <QLibrary>

#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {
namespace {

// Reads exactly size bytes at offset; false on a short read or an error.
bool readAt(int fd, void* buffer, std::size_t size, std::uint64_t offset)
{
    auto* out = static_cast<char*>(buffer);
    while (size > 0) {
        const ssize_t n = ::pread(fd, out, size, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        out += n;
        size -= static_cast<std::size_t>(n);
        offset += static_cast<std::uint64_t>(n);
    }
    return true;
}

// offset + count * entry lies within size, without overflow.
bool fits(std::uint64_t offset, std::uint64_t count, std::uint64_t entry, std::uint64_t size)
{
    if (count != 0 && entry > (std::numeric_limits<std::uint64_t>::max() / count))
        return false;
    const std::uint64_t length = count * entry;
    return offset <= size && length <= size - offset;
}

bool isWholeElf(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    const auto size = static_cast<std::uint64_t>(st.st_size);
    ElfW(Ehdr) header{};
    if (!readAt(fd, &header, sizeof header, 0))
        return false;
#if __SIZEOF_POINTER__ == 8
    constexpr unsigned char ownClass = ELFCLASS64;
#else
    constexpr unsigned char ownClass = ELFCLASS32;
#endif
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ownClass
        || header.e_type != ET_DYN || header.e_phentsize != sizeof(ElfW(Phdr)) || header.e_phnum == 0
        || !fits(header.e_phoff, header.e_phnum, header.e_phentsize, size))
        return false;
    if (header.e_shnum != 0
        && (header.e_shentsize != sizeof(ElfW(Shdr)) || !fits(header.e_shoff, header.e_shnum, header.e_shentsize, size)))
        return false;
    std::vector<ElfW(Phdr)> segments(header.e_phnum);
    if (!readAt(fd, segments.data(), segments.size() * sizeof(ElfW(Phdr)), header.e_phoff))
        return false;
    for (const ElfW(Phdr)& segment : segments) {
        if (segment.p_type != PT_NULL && !fits(segment.p_offset, 1, segment.p_filesz, size))
            return false;
    }
    return true;
}

// Loads the module and calls its entry. The library stays loaded until the program ends: the
// engine's code lives there.
template <typename Engine>
std::unique_ptr<Engine> createFromModule(const QString& module, const char* entry)
{
    const QString file = module.contains(QLatin1Char('/')) ? module : findModule(module);
    if (file.isEmpty() || !isWholeElfFile(file))
        return nullptr;
    QLibrary library(file);
    const auto create = reinterpret_cast<Engine* (*)()>(library.resolve(entry));
    if (!create)
        return nullptr;
    return std::unique_ptr<Engine>(create());
}

} // namespace

QString installedModuleDir()
{
    // CODEFUSE_MODULE_RELDIR: the installed module folder relative to the installed program's.
    return QDir::cleanPath(programDir() + QStringLiteral("/" CODEFUSE_MODULE_RELDIR));
}

QString findModule(const QString& fileName) { return findBesideProgram(fileName, installedModuleDir()); }

bool isWholeElfFile(const QString& file)
{
    // Without waiting, like every data file: a FIFO in a module's place is no module.
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    const bool whole = isWholeElf(fd);
    ::close(fd);
    return whole;
}

struct LazySoundEngine::State {
    explicit State(QString file) : module(std::move(file)) {}

    const QString module;
    std::mutex mutex;
    std::condition_variable loadedChanged;
    bool loading = false;
    bool loaded = false;
    bool abandoned = false; // the engine ended without it; whatever loads is dropped
    std::optional<std::string> pending;
    std::unique_ptr<SoundEngine> engine;
};

LazySoundEngine::LazySoundEngine(QString module)
    : m_state(std::make_shared<State>(std::move(module)))
{
}

LazySoundEngine::~LazySoundEngine()
{
    std::unique_lock lock(m_state->mutex);
    if (m_state->loading
        && !m_state->loadedChanged.wait_for(lock, loadWait, [this] { return m_state->loaded; })) {
        m_state->abandoned = true;
        lock.unlock();
        m_loader.detach(); // stuck in the module's loading or entry; it holds what it uses
        noteHelperLeftBehind();
        return;
    }
    std::unique_ptr<SoundEngine> engine = std::move(m_state->engine);
    lock.unlock();
    if (m_loader.joinable())
        m_loader.join();
    if (engine && !engine->finish()) // bounded
        noteHelperLeftBehind();
}

void LazySoundEngine::play(const std::string& fileName)
{
    const std::lock_guard lock(m_state->mutex);
    if (m_state->loaded) {
        if (m_state->engine)
            m_state->engine->play(fileName);
        return;
    }
    m_state->pending = fileName;
    if (!m_state->loading) {
        m_state->loading = true;
        m_loader = std::thread([state = m_state] {
            std::unique_ptr<SoundEngine> engine =
                createFromModule<SoundEngine>(state->module, "codefuse_create_sound_engine");
            const std::lock_guard loaded(state->mutex);
            state->loaded = true;
            state->loadedChanged.notify_all();
            if (state->abandoned)
                return; // engine ends here, on this thread
            state->engine = std::move(engine);
            // Under the lock, so a newer sound asked for meanwhile cannot be overtaken by this one.
            if (state->engine && state->pending)
                state->engine->play(*state->pending);
            state->pending.reset();
        });
    }
}

struct LazyHelpEngine::State {
    std::mutex mutex;
    std::condition_variable loadedChanged;
    bool loaded = false;
    std::unique_ptr<HelpEngine> engine;
};

LazyHelpEngine::LazyHelpEngine(QString module)
    : m_module(std::move(module))
{
}

LazyHelpEngine::~LazyHelpEngine()
{
    if (!m_state)
        return;
    std::unique_lock lock(m_state->mutex);
    if (!m_state->loaded) {
        lock.unlock();
        m_loader.detach(); // stuck in the module; it holds what it uses
        noteHelperLeftBehind();
        return;
    }
    std::unique_ptr<HelpEngine> engine = std::move(m_state->engine);
    lock.unlock();
    if (m_loader.joinable())
        m_loader.join();
    engine.reset(); // here, on the thread its windows belong to
}

bool LazyHelpEngine::request(QWidget* requester, int command, unsigned long data)
{
    if (!m_state) {
        if (command == HELP_QUIT)
            return true;
        // Loaded on a thread of its own, so a module that never finishes loading costs this
        // request, not the window.
        m_state = std::make_shared<State>();
        m_loader = std::thread([state = m_state, module = m_module] {
            std::unique_ptr<HelpEngine> engine =
                createFromModule<HelpEngine>(module, "codefuse_create_help_engine");
            const std::lock_guard lock(state->mutex);
            state->engine = std::move(engine);
            state->loaded = true;
            state->loadedChanged.notify_all();
        });
        std::unique_lock lock(m_state->mutex);
        m_state->loadedChanged.wait_for(lock, loadWait, [this] { return m_state->loaded; });
    }
    HelpEngine* engine = nullptr;
    {
        const std::lock_guard lock(m_state->mutex);
        if (!m_state->loaded)
            return command == HELP_QUIT;
        engine = m_state->engine.get();
    }
    if (m_loader.joinable())
        m_loader.join();
    if (!engine)
        return command == HELP_QUIT;
    return engine->request(requester, command, data);
}

} // namespace fw
