// SPDX-License-Identifier: MIT
#include "framework/services.h"

namespace fw {
namespace {
HelpEngine* s_help = nullptr;
SoundEngine* s_sound = nullptr;
} // namespace

void setHelpEngine(HelpEngine* engine) { s_help = engine; }
HelpEngine* helpEngine() { return s_help; }
void setSoundEngine(SoundEngine* engine) { s_sound = engine; }
SoundEngine* soundEngine() { return s_sound; }

} // namespace fw
