// SPDX-License-Identifier: MIT
#pragma once

// The temporary files a write makes beside the settings file, ".<name>.XXXXXX", and the sweep
// of those that a write killed half-way left behind.

#include <string>

// The mkstemp template of a temporary beside target.
std::string TemporaryTemplate(const std::string& target);

// Removes the regular files that are temporaries of target. Only to be called under the
// folder lock, when no other copy of the game can be in the middle of a write.
void RemoveStaleTemporaries(const std::string& target);
