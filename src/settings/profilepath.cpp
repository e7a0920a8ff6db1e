// SPDX-License-Identifier: MIT
#include "settings/profilepath.h"

#include <cstdlib>
#include <string_view>

#include <pwd.h>
#include <unistd.h>

namespace {

std::string ExecutableName()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return "codefuse";
    std::string_view path(buf, static_cast<std::size_t>(n));
    // A program file replaced while it runs reads back with this mark; the settings stay put.
    constexpr std::string_view deleted = " (deleted)";
    if (path.size() > deleted.size() && path.ends_with(deleted))
        path.remove_suffix(deleted.size());
    const auto slash = path.rfind('/');
    const std::string_view base = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return base.empty() ? std::string("codefuse") : std::string(base);
}

std::string ConfigDirectory()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    return std::string(home ? home : "") + "/.config";
}

// The file's path, kept with the values of the variables it came from.
struct PathCache {
    bool valid = false;
    bool hadXdg = false;
    std::string xdg;
    std::string home;
    std::string path;
};

bool SameVariable(const char* now, bool had, const std::string& then)
{
    return now ? had && then == now : !had;
}

} // namespace

const std::string& ProfileFilePath()
{
    // The executable's name costs a readlink, so it is looked up once; the folder follows the
    // environment, which a program may change (and the tests do).
    thread_local PathCache cache;
    thread_local const std::string executable = ExecutableName();
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const bool xdgUsed = xdg && xdg[0] == '/';
    if (cache.valid && SameVariable(xdg, cache.hadXdg, cache.xdg)) {
        // HOME matters only when XDG_CONFIG_HOME is not an absolute path.
        if (xdgUsed || SameVariable(std::getenv("HOME"), true, cache.home))
            return cache.path;
    }
    cache.hadXdg = xdg != nullptr;
    cache.xdg = xdg ? xdg : "";
    const char* home = std::getenv("HOME");
    cache.home = home ? home : "";
    cache.path = ConfigDirectory() + "/" + executable + ".ini";
    cache.valid = true;
    return cache.path;
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}
