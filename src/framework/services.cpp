// SPDX-License-Identifier: MIT
#include "framework/services.h"

#include <atomic>

namespace fw {
namespace {
// Atomic so a thread other than the reader can set it; once true it is never cleared, since
// nothing here resets it.
std::atomic<bool> s_leftBehind{false};
// Not owned; null until setHelpEngine installs one, and callers get null back until then.
HelpEngine* s_help = nullptr;
SoundEngine* s_sound = nullptr;
} // namespace

void noteHelperLeftBehind() { s_leftBehind = true; }
bool helpersLeftBehind() { return s_leftBehind; }

void setHelpEngine(HelpEngine* engine) { s_help = engine; }
HelpEngine* helpEngine() { return s_help; }
void setSoundEngine(SoundEngine* engine) { s_sound = engine; }
SoundEngine* soundEngine() { return s_sound; }

} // namespace fw
