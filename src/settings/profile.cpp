// SPDX-License-Identifier: MIT
#include "settings/profile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- Paths ------------------------------------------------------------------------------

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

std::string DirName(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Like `mkdir -p`, with private permissions for whatever it has to create.
bool MakeDirectories(const std::string& dir)
{
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode))
            return true;
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT)
        return false;
    const std::string parent = DirName(dir);
    if (parent != dir && !MakeDirectories(parent))
        return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// Follows a chain of symbolic links to the file that is really written. The target need
// not exist yet (a dangling link makes the target on the first write).
std::optional<std::string> ResolveLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            if (errno == ENOENT)
                return path;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode))
            return path;
        char buf[4096];
        const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf - 1);
        if (n < 0)
            return std::nullopt;
        std::string target(buf, static_cast<std::size_t>(n));
        path = target.starts_with('/') ? target : DirName(path) + "/" + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

// ---- Reading the file -------------------------------------------------------------------

// The whole file; nullopt with errno set when it cannot be read (ENOENT when missing).
// Gives the file's permission bits through mode when asked.
std::optional<std::string> ReadWholeFile(const std::string& path, mode_t* mode = nullptr)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    if (mode) {
        struct stat st {};
        if (::fstat(fd, &st) == 0)
            *mode = st.st_mode & 07777;
    }
    std::string text;
    char buf[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            errno = err;
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

// ---- The INI text -----------------------------------------------------------------------

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

Span Trim(std::string_view text, Span s)
{
    while (s.begin < s.end && IsBlank(text[s.begin]))
        ++s.begin;
    while (s.end > s.begin && IsBlank(text[s.end - 1]))
        --s.end;
    return s;
}

// One line of the file: its text without the line ending, and where the next line begins.
struct Line {
    Span text;
    std::size_t next = 0;
};

Line LineAt(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    std::size_t next = end;
    if (next < text.size()) {
        next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
    }
    return {{pos, end}, next};
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionHeader(std::string_view text, Span line)
{
    const Span s = Trim(text, line);
    if (s.begin == s.end || text[s.begin] != '[')
        return std::nullopt;
    const std::string_view rest = text.substr(s.begin + 1, s.end - s.begin - 1);
    const auto close = rest.find(']');
    const std::string_view inner = rest.substr(0, close); // an unclosed header runs to the end
    const Span name = Trim(inner, {0, inner.size()});
    return inner.substr(name.begin, name.end - name.begin);
}

bool IsComment(std::string_view text, Span line)
{
    const Span s = Trim(text, line);
    return s.begin < s.end && text[s.begin] == ';';
}

// A "key = value" line: the trimmed key and the trimmed raw value (quotes still on).
struct Entry {
    Span key;
    Span value;
    std::size_t afterEquals = 0;
};

std::optional<Entry> EntryOf(std::string_view text, Span line)
{
    if (IsComment(text, line))
        return std::nullopt;
    const std::size_t eq = text.substr(line.begin, line.end - line.begin).find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const std::size_t at = line.begin + eq;
    return Entry{Trim(text, {line.begin, at}), Trim(text, {at + 1, line.end}), at + 1};
}

std::string_view View(std::string_view text, Span s) { return text.substr(s.begin, s.end - s.begin); }

// Where a key sits in the text: the first section of that name, the first key of that name
// in it, or where either would have to be added.
struct Location {
    bool sectionFound = false;
    std::size_t sectionContentEnd = 0; // just after the last non-blank line of the section
    bool sectionEndsWithoutEol = false;
    std::optional<Entry> entry;
};

Location Find(std::string_view text, std::string_view section, std::string_view key)
{
    Location loc;
    bool inSection = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const Line line = LineAt(text, pos);
        pos = line.next;
        if (const auto header = SectionHeader(text, line.text)) {
            if (inSection)
                break; // only the first section of the name counts
            if (SameName(*header, section)) {
                inSection = true;
                loc.sectionFound = true;
                loc.sectionContentEnd = line.next;
                loc.sectionEndsWithoutEol = line.next == line.text.end;
            }
            continue;
        }
        if (!inSection)
            continue;
        const Span trimmed = Trim(text, line.text);
        if (trimmed.begin != trimmed.end) {
            loc.sectionContentEnd = line.next;
            loc.sectionEndsWithoutEol = line.next == line.text.end;
        }
        if (const auto entry = EntryOf(text, line.text); entry && SameName(View(text, entry->key), key)) {
            loc.entry = entry;
            break;
        }
    }
    return loc;
}

// The file's own line ending, taken from its first line; LF for a file without one.
std::string LineEnding(std::string_view text)
{
    const auto at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n')
        return "\n";
    return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

std::string WithValue(std::string text, const std::string& section, const std::string& key,
                      const std::string& value)
{
    const Location loc = Find(text, section, key);
    const std::string eol = LineEnding(text);
    if (loc.entry) {
        // An empty value is replaced together with any blanks that stood for it.
        Span old = loc.entry->value;
        if (old.begin == old.end) {
            old.begin = loc.entry->afterEquals;
            old.end = LineAt(text, loc.entry->afterEquals).text.end;
        }
        text.replace(old.begin, old.end - old.begin, value);
        return text;
    }
    const std::string entry = key + "=" + value + eol;
    if (loc.sectionFound) {
        text.insert(loc.sectionContentEnd, (loc.sectionEndsWithoutEol ? eol : std::string()) + entry);
        return text;
    }
    if (!text.empty() && text.back() != '\n' && text.back() != '\r')
        text += eol;
    text += "[" + section + "]" + eol + entry;
    return text;
}

std::optional<std::string> Lookup(std::string_view text, std::string_view section, std::string_view key)
{
    const Location loc = Find(text, section, key);
    if (!loc.entry)
        return std::nullopt;
    std::string_view value = View(text, loc.entry->value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

// ---- Writing the file -------------------------------------------------------------------

ProfileWriteResult Failure(const std::string& path, int err)
{
    return {false, path, std::strerror(err)};
}

bool WriteAll(int fd, std::string_view data)
{
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Puts text in place of the file at target in one step: a reader sees the old file or the
// new one, never a part; a failure leaves the old file untouched. Sets errno on failure.
bool ReplaceFile(const std::string& target, const std::string& text, mode_t mode)
{
    const std::string dir = DirName(target);
    const auto slash = target.rfind('/');
    std::string tmp = dir + "/." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".XXXXXX";
    const int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        return false;
    bool ok = ::fchmod(fd, mode) == 0 && WriteAll(fd, text) && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(tmp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        errno = err;
        return false;
    }
    // Make the rename itself durable; the new file is in place whether or not this succeeds.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

// Holds an exclusive lock on "<file>.lock" so that copies of the game running at the same
// time do not lose each other's writes between reading and replacing the file.
class FileLock {
public:
    explicit FileLock(const std::string& path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            return;
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                const int err = errno;
                ::close(m_fd);
                m_fd = -1;
                errno = err;
                return;
            }
        }
    }
    ~FileLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool locked() const { return m_fd >= 0; }

private:
    int m_fd;
};

} // namespace

std::string ProfileWriteResult::message() const
{
    if (ok)
        return {};
    return "Could not save the settings to \"" + path + "\": " + reason + ".";
}

std::string ProfileFilePath()
{
    return ConfigDirectory() + "/" + ExecutableName() + ".ini";
}

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue)
{
    const auto text = ReadWholeFile(ProfileFilePath());
    if (!text)
        return defaultValue;
    return Lookup(*text, section, key).value_or(defaultValue);
}

ProfileWriteResult WriteProfileString(const std::string& section, const std::string& key,
                                      const std::string& value)
{
    const std::string path = ProfileFilePath();
    if (!MakeDirectories(DirName(path)))
        return Failure(path, errno);

    const FileLock lock(path + ".lock");
    if (!lock.locked())
        return Failure(path, errno);

    const auto target = ResolveLinks(path);
    if (!target)
        return Failure(path, errno);

    mode_t mode = 0600; // a new file: the settings are the user's own
    std::string text;
    if (auto old = ReadWholeFile(*target, &mode)) {
        text = std::move(*old);
    } else if (errno != ENOENT) {
        return Failure(path, errno);
    }

    if (!ReplaceFile(*target, WithValue(std::move(text), section, key, value), mode))
        return Failure(path, errno);
    return {true, path, {}};
}
