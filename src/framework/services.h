// SPDX-License-Identifier: MIT
#pragma once

// The two outside services the game relies on: a help book and sound playback. main.cpp
// installs the real ones; tests install recording fakes. Nothing is owned here.

#include <string>

class QWidget;

namespace fw {

// Help commands, numbered as the game's help requests have always been.
inline constexpr int HELP_QUIT = 2;
inline constexpr int HELP_INDEX = 3;

class HelpEngine {
public:
    virtual ~HelpEngine() = default;
    // Carries out one help command on behalf of the requesting window. Returns false when the
    // help book cannot be shown; the caller reports that.
    virtual bool request(QWidget* requester, int command, unsigned long data) = 0;
};

class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    // Starts a WAV file given by its bare name and returns at once; a sound still playing is
    // cut off. Any failure (no file, bad file, no device) is silent.
    virtual void play(const std::string& fileName) = 0;
    // Lets the last sound finish for the program's end, waiting only a bounded time. False
    // when a thread of the engine was left running, stuck outside the program (a sound server
    // that never answers): the process must then end without tearing its libraries down.
    virtual bool finish() { return true; }
};

// Set when a helper thread stuck outside the program was left running; read at the very end.
void noteHelperLeftBehind();
bool helpersLeftBehind();

void setHelpEngine(HelpEngine* engine);
HelpEngine* helpEngine();
void setSoundEngine(SoundEngine* engine);
SoundEngine* soundEngine();

} // namespace fw
