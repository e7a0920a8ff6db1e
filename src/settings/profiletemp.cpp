// SPDX-License-Identifier: MIT
#include "settings/profiletemp.h"

#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/profilepath.h"

namespace {

constexpr std::string_view kRandomPart = "XXXXXX"; // what mkstemp fills in

// Takes the name after the last slash, or the whole string when there is none: "/a/b/game.ini"
// gives ".game.ini.", and the leading dot keeps the temporaries out of plain directory listings.
std::string TemporaryPrefix(const std::string& target)
{
    const auto slash = target.rfind('/');
    return "." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
}

bool IsTemporaryOf(std::string_view name, std::string_view prefix)
{
    // A match is exactly the prefix plus six more characters, so ".game.ini.a1B2c3" qualifies
    // while ".game.ini.tmp" and ".game.ini.a1B2c3d" are refused by length alone, before any
    // character is checked.
    if (name.size() != prefix.size() + kRandomPart.size() || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

} // namespace

std::string TemporaryTemplate(const std::string& target)
{
    return FolderOf(target) + "/" + TemporaryPrefix(target) + std::string(kRandomPart);
}

void RemoveStaleTemporaries(const std::string& target)
{
    DIR* dir = ::opendir(FolderOf(target).c_str());
    if (!dir)
        return;
    const std::string prefix = TemporaryPrefix(target);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, prefix))
            continue;
        struct stat st {};
        // AT_SYMLINK_NOFOLLOW examines the entry itself, so a symbolic link or directory whose
        // name happens to match is kept and only regular files are unlinked; a failed unlink is
        // ignored.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}
