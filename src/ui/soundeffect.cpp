// SPDX-License-Identifier: MIT
#include "ui/soundeffect.h"

#include "framework/services.h"
#include "settings/gamesettings.h"

void PlaySoundEffect(const char* name)
{
    // Zero means sound effects are off; any other value plays.
    if (theSettings.GetSoundEffects() == 0)
        return;
    // With no registered engine, nothing plays.
    if (fw::SoundEngine* engine = fw::soundEngine())
        engine->play(name);
}
