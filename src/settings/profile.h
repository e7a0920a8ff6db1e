// SPDX-License-Identifier: MIT
#pragma once

// Reading and writing single keys of the game's INI file, in the manner of the classic
// private-profile functions. Nothing is cached but the file's path: every call goes to the file.
// The INI text itself is handled in initext.h, the file in profileread.h and profilewrite.h,
// its path in profilepath.h.

#include <string_view>

#include "settings/profilepath.h"
#include "settings/profileread.h"
#include "settings/profilewrite.h"

// True and the value of key in section in value, which stays valid until the next read on
// this thread; false when the file, the section or the key is missing, and for a file that
// is not a regular file or is larger than kMaxProfileFileSize.
bool PeekProfileString(std::string_view section, std::string_view key, std::string_view& value);

// Sets key in section to value, creating the key, the section, the file and its folder as
// needed, and keeping every other byte of the file. Never waits: when another program holds
// the lock the result is busy and nothing is written.
ProfileWriteResult WriteProfileString(std::string_view section, std::string_view key, std::string_view value);
