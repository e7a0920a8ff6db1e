// SPDX-License-Identifier: MIT
#include "settings/profile.h"

#include <string>

#include "settings/initext.h"

bool PeekProfileString(std::string_view section, std::string_view key, std::string_view& value)
{
    // The view points into ReadProfileText's per-thread buffer, which is why it lasts only until
    // the next read; an unreadable file gives empty text, so false.
    const auto found = FindIniValue(ReadProfileText(ProfileFilePath().c_str()), section, key);
    if (!found)
        return false;
    value = *found;
    return true;
}

ProfileWriteResult WriteProfileString(std::string_view section, std::string_view key, std::string_view value)
{
    // The edit gets the file's current text and returns all of it rewritten.
    return EditProfileFile(ProfileFilePath(), [&](std::string text) {
        return WithIniValue(std::move(text), section, key, value);
    });
}
