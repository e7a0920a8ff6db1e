// SPDX-License-Identifier: MIT
// A module like the real sound and help modules, whose engines only record what they are asked.
// Built once more without the entries, as a library that is no module, and once with entries
// that block until fake_release() is called, as a module stuck in its start would. Each loaded copy of the file has its own records, read through the fake_ functions.

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "framework/modules.h"

namespace {

std::mutex g_mutex;
int g_enginesMade = 0;
std::string g_sounds;    // "first.wav,win.wav"
std::vector<int> g_help; // help commands in order
std::condition_variable g_releasedChanged;
bool g_released = false;

[[maybe_unused]] void waitIfBlocking(std::unique_lock<std::mutex>& lock)
{
#ifdef FAKE_BLOCKING_ENTRY
    g_releasedChanged.wait(lock, [] { return g_released; });
#else
    (void)lock;
#endif
}

class FakeSound final : public fw::SoundEngine {
public:
    void play(const std::string& fileName) override
    {
        const std::lock_guard lock(g_mutex);
        g_sounds += (g_sounds.empty() ? "" : ",") + fileName;
    }
};

class FakeHelp final : public fw::HelpEngine {
public:
    bool request(QWidget*, int command, unsigned long) override
    {
        const std::lock_guard lock(g_mutex);
        g_help.push_back(command);
        return true;
    }
};

} // namespace

#ifndef FAKE_WITHOUT_ENTRIES
fw::SoundEngine* codefuse_create_sound_engine()
{
    std::unique_lock lock(g_mutex);
    waitIfBlocking(lock);
    ++g_enginesMade;
    return new FakeSound;
}

fw::HelpEngine* codefuse_create_help_engine()
{
    std::unique_lock lock(g_mutex);
    waitIfBlocking(lock);
    ++g_enginesMade;
    return new FakeHelp;
}
#endif

extern "C" Q_DECL_EXPORT int fake_engines_made()
{
    const std::lock_guard lock(g_mutex);
    return g_enginesMade;
}

// Copied into the caller's buffer so the caller never holds our string while a play appends.
extern "C" Q_DECL_EXPORT void fake_sounds(char* buffer, int size)
{
    const std::lock_guard lock(g_mutex);
    const std::string text = g_sounds.substr(0, size - 1);
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
}

extern "C" Q_DECL_EXPORT int fake_help_command(int index)
{
    const std::lock_guard lock(g_mutex);
    return index < static_cast<int>(g_help.size()) ? g_help[index] : -1;
}

extern "C" Q_DECL_EXPORT void fake_release()
{
    const std::lock_guard lock(g_mutex);
    g_released = true;
    g_releasedChanged.notify_all();
}
