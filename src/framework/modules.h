// SPDX-License-Identifier: MIT
#pragma once

// Side effects that pull in large libraries (sound, help) live in modules the program loads the
// first time it needs them, so a start-up without sound or help never maps those libraries. A
// module exports one C function that makes its engine. A module that cannot be found or loaded
// behaves like a missing device or help book: silence, or a failed help request. A damaged
// module file is refused before it is mapped, and a module that never finishes loading is left
// behind on its own thread: neither a sound nor help nor the program's end waits for it.

#include <QString>

#include <chrono>
#include <memory>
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

// True when file is a whole ELF shared object of this machine's class: its header, its program
// and section header tables and every segment they place in the file lie within the file. The
// loader maps a file as it stands, and a page past the end of a cut file is a SIGBUS when
// touched; such a file is refused here instead.
bool isWholeElfFile(const QString& file);

// Plays through the sound module's engine, loaded on the first play. Loading maps the audio
// libraries, which takes a while, so it happens on a thread of its own: play() returns at once,
// and only the newest sound asked for while loading is played, as the engine itself does.
class LazySoundEngine final : public SoundEngine {
public:
    // How long the end waits for a load under way before leaving it behind.
    static constexpr std::chrono::milliseconds loadWait{500};

    // module: a bare file name, looked up with findModule, or a path used as it stands.
    explicit LazySoundEngine(QString module);
    // Waits for a load under way (at most loadWait), then lets the engine finish its last sound.
    ~LazySoundEngine() override;

    LazySoundEngine(const LazySoundEngine&) = delete;
    LazySoundEngine& operator=(const LazySoundEngine&) = delete;

    void play(const std::string& fileName) override;

private:
    struct State;
    const std::shared_ptr<State> m_state;
    std::thread m_loader;
};

// Answers help requests through the help module's engine, loaded on the first request that
// needs it. Quitting before anything was loaded has nothing to close and loads nothing.
class LazyHelpEngine final : public HelpEngine {
public:
    // How long the first request waits for the module; a module still loading then fails the
    // request, and later ones while it still loads, without waiting again.
    static constexpr std::chrono::milliseconds loadWait{3000};

    // module: as for LazySoundEngine.
    explicit LazyHelpEngine(QString module);
    ~LazyHelpEngine() override;

    LazyHelpEngine(const LazyHelpEngine&) = delete;
    LazyHelpEngine& operator=(const LazyHelpEngine&) = delete;

    bool request(QWidget* requester, int command, unsigned long data) override;

private:
    struct State;
    const QString m_module;
    std::shared_ptr<State> m_state; // null until the first request that needs the module
    std::thread m_loader;
};

} // namespace fw
