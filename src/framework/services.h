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
};

void setHelpEngine(HelpEngine* engine);
HelpEngine* helpEngine();
void setSoundEngine(SoundEngine* engine);
SoundEngine* soundEngine();

} // namespace fw
