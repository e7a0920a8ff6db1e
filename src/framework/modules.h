// SPDX-License-Identifier: MIT
#pragma once

// Side effects that pull in large libraries (sound, help) live in modules the program loads the
// first time it needs them, so a start-up without sound or help never maps those libraries. A
// module exports one C function that makes its engine. A module that cannot be found or loaded
// behaves like a missing device or help book: silence, or a failed help request.

#include <QString>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "framework/services.h"

extern "C" {
// The entry of the sound module; the caller owns the engine.
Q_DECL_EXPORT fw::SoundEngine* codefuse_create_sound_engine();
// The entry of the help module; the caller owns the engine.
Q_DECL_EXPORT fw::HelpEngine* codefuse_create_help_engine();
}

namespace fw {

// The module file names as the build and the installation give them.
inline constexpr char kSoundModule[] = "sdlsound.so";
inline constexpr char kHelpModule[] = "qthelp.so";

// The installed module folder, reached from the executable's own folder.
QString installedModuleDir();

// Finds a module by its file name: beside the executable first, as in the build tree, then in
// the installed module folder, reached from the executable's own folder so that a moved
// installation still finds it. Empty when neither holds it.
QString findModule(const QString& fileName);

// Plays through the sound module's engine, loaded on the first play. Loading maps the audio
// libraries, which takes a while, so it happens on a thread of its own: play() returns at once,
// and only the newest sound asked for while loading is played, as the engine itself does.
class LazySoundEngine final : public SoundEngine {
public:
    // module: a bare file name, looked up with findModule, or a path used as it stands.
    explicit LazySoundEngine(QString module);
    // Waits for a load under way, then lets the engine finish its last sound.
    ~LazySoundEngine() override;

    LazySoundEngine(const LazySoundEngine&) = delete;
    LazySoundEngine& operator=(const LazySoundEngine&) = delete;

    void play(const std::string& fileName) override;

private:
    void load();

    const QString m_module;
    std::mutex m_mutex;
    bool m_loading = false;
    bool m_loaded = false;
    std::optional<std::string> m_pending;
    std::unique_ptr<SoundEngine> m_engine;
    std::thread m_loader;
};

// Answers help requests through the help module's engine, loaded on the first request that
// needs it. Quitting before anything was loaded has nothing to close and loads nothing.
class LazyHelpEngine final : public HelpEngine {
public:
    // module: as for LazySoundEngine.
    explicit LazyHelpEngine(QString module);
    ~LazyHelpEngine() override;

    LazyHelpEngine(const LazyHelpEngine&) = delete;
    LazyHelpEngine& operator=(const LazyHelpEngine&) = delete;

    bool request(QWidget* requester, int command, unsigned long data) override;

private:
    const QString m_module;
    bool m_loaded = false;
    std::unique_ptr<HelpEngine> m_engine;
};

} // namespace fw
