// SPDX-License-Identifier: MIT
#pragma once

// The board's bitmaps compiled into the program as colour indices. tools/artgen writes the table from
// the same drawings as the bitmap resources; the application hands it to fw::UseCompiledBitmaps.

#include <cstddef>

#include "framework/resources.h"

extern const fw::CompiledBitmap kCompiledArt[];
extern const std::size_t kCompiledArtCount;
