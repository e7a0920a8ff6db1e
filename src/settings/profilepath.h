// SPDX-License-Identifier: MIT
#pragma once

// Where the settings file lives.

#include <string>

// The settings file: <executable name>.ini in $XDG_CONFIG_HOME, else in ~/.config. Worked out
// once and kept for as long as those two variables keep their values.
const std::string& ProfileFilePath();

// The folder part of path: "." for a bare name, "/" for a name in the root.
std::string FolderOf(const std::string& path);
