// SPDX-License-Identifier: MIT
// The sound module's entry. The program loads this library the first time a sound is to be
// played, so SDL and the audio libraries it brings are mapped only by a game with sound on.
#include "framework/modules.h"
#include "services/sdlsound.h"

fw::SoundEngine* codefuse_create_sound_engine() { return new SdlSoundEngine; }
