// SPDX-License-Identifier: MIT
#pragma once

// Plays one of the game's sound effects by its bare file name ("win.wav") when the player has
// sound effects switched on. The setting is read at every call, so a change made in the
// Settings dialog applies to the very next sound. Returns at once; failures are silent.
void PlaySoundEffect(const char* name);
