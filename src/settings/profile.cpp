// SPDX-License-Identifier: MIT
#include "settings/profile.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include <dirent.h>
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

// The byte-order mark some editors put at the start of a UTF-8 file. The classic profile
// functions skipped it, so the first section header is still found behind it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

enum class FileState { Text, Missing, NotRegular, TooLarge, Failed };

// Opens path for reading without ever blocking (a FIFO would wait for a writer) and without
// taking it as a controlling terminal; gives the descriptor and what fstat says of it.
// Only a regular file of at most kMaxProfileFileSize bytes is Text; errno is set on Failed.
FileState OpenSettingsFile(const char* path, int& fd, struct stat& st)
{
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileState::Missing : FileState::Failed;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return FileState::Failed;
    }
    FileState state = FileState::Text;
    if (!S_ISREG(st.st_mode))
        state = FileState::NotRegular;
    else if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxProfileFileSize)
        state = FileState::TooLarge;
    if (state != FileState::Text)
        ::close(fd);
    return state;
}

// Reads the st.st_size bytes fstat reported into buffer and closes fd: one read for a file on
// a local disk. The file may have shrunk since; it cannot have grown past the buffer.
bool ReadOpenedFile(int fd, const struct stat& st, char* buffer, std::size_t& length)
{
    const auto size = static_cast<std::size_t>(st.st_size);
    length = 0;
    while (length < size) {
        const ssize_t n = ::read(fd, buffer + length, size - length);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            errno = err;
            return false;
        }
        if (n == 0)
            break;
        length += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return true;
}

// The text of the settings file for a read, in a buffer of this thread's that the next read
// reuses; empty for anything that is not a readable regular file within the size limit.
std::string_view ReadForLookup(const char* path)
{
    thread_local std::unique_ptr<char[]> buffer;
    int fd = -1;
    struct stat st {};
    if (OpenSettingsFile(path, fd, st) != FileState::Text)
        return {};
    if (!buffer)
        buffer.reset(new char[kMaxProfileFileSize]);
    std::size_t length = 0;
    if (!ReadOpenedFile(fd, st, buffer.get(), length))
        return {};
    return {buffer.get(), length};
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

// Where the INI text begins: behind the byte-order mark, when there is one.
std::size_t BodyStart(std::string_view text) { return text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0; }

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
    for (std::size_t pos = BodyStart(text); pos < text.size();) {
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

std::string WithValue(std::string text, std::string_view section, std::string_view key, std::string_view value)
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
    std::string entry;
    entry.append(key).append("=").append(value).append(eol);
    if (loc.sectionFound) {
        text.insert(loc.sectionContentEnd, (loc.sectionEndsWithoutEol ? eol : std::string()) + entry);
        return text;
    }
    if (text.size() > BodyStart(text) && text.back() != '\n' && text.back() != '\r')
        text += eol;
    text.append("[").append(section).append("]").append(eol).append(entry);
    return text;
}

std::optional<std::string_view> Lookup(std::string_view text, std::string_view section, std::string_view key)
{
    const Location loc = Find(text, section, key);
    if (!loc.entry)
        return std::nullopt;
    std::string_view value = View(text, loc.entry->value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

// ---- Writing the file -------------------------------------------------------------------

ProfileWriteResult Failure(const std::string& path, std::string reason)
{
    return {false, false, path, std::move(reason)};
}

ProfileWriteResult Failure(const std::string& path, int err)
{
    return Failure(path, std::strerror(err));
}

const char kNotRegular[] = "it is not a regular file";
const char kTooLarge[] = "it is larger than 64 KB, too large for a settings file";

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

// Temporary files are ".<name>.XXXXXX" beside the file they replace (mkstemp fills in the Xs).
std::string TemporaryPrefix(const std::string& target)
{
    const auto slash = target.rfind('/');
    return "." + target.substr(slash == std::string::npos ? 0 : slash + 1) + ".";
}

bool IsTemporaryOf(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix))
        return false;
    for (const char c : name.substr(prefix.size())) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// Removes what a write killed half-way left behind. Only called under the lock, when no other
// copy of the game can be in the middle of a write.
void RemoveStaleTemporaries(const std::string& target)
{
    DIR* dir = ::opendir(DirName(target).c_str());
    if (!dir)
        return;
    const std::string prefix = TemporaryPrefix(target);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryOf(entry->d_name, prefix))
            continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// Puts text in place of the file at target in one step: a reader sees the old file or the
// new one, never a part; a failure leaves the old file untouched. Sets errno on failure.
bool ReplaceFile(const std::string& target, std::string_view text, mode_t mode)
{
    const std::string dir = DirName(target);
    std::string tmp = dir + "/" + TemporaryPrefix(target) + "XXXXXX";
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

// An exclusive lock on the settings folder itself, so that copies of the game running at the
// same time do not lose each other's writes between reading and replacing the file. A lock on
// the folder leaves no file behind. Never waits.
class FolderLock {
public:
    enum class State { Locked, Busy, Failed };

    explicit FolderLock(const std::string& dir)
        : m_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (m_fd < 0) {
            m_state = State::Failed;
            return;
        }
        while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EINTR)
                continue;
            m_state = errno == EWOULDBLOCK ? State::Busy : State::Failed;
            const int err = errno;
            ::close(m_fd);
            m_fd = -1;
            errno = err;
            return;
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return m_state; }

private:
    int m_fd;
    State m_state = State::Locked;
};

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

std::string ProfileWriteResult::message() const
{
    if (ok)
        return {};
    return "Could not save the settings to \"" + path + "\": " + reason + ".";
}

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

bool PeekProfileString(std::string_view section, std::string_view key, std::string_view& value)
{
    const std::string_view text = ReadForLookup(ProfileFilePath().c_str());
    const auto found = Lookup(text, section, key);
    if (!found)
        return false;
    value = *found;
    return true;
}

std::string GetProfileString(std::string_view section, std::string_view key, std::string_view defaultValue)
{
    std::string_view value;
    return std::string(PeekProfileString(section, key, value) ? value : defaultValue);
}

ProfileWriteResult WriteProfileString(std::string_view section, std::string_view key, std::string_view value)
{
    const std::string path = ProfileFilePath();
    const std::string dir = DirName(path);
    if (!MakeDirectories(dir))
        return Failure(path, errno);

    const FolderLock lock(dir);
    if (lock.state() == FolderLock::State::Busy) {
        ProfileWriteResult busy = Failure(path, "it is in use by another program");
        busy.busy = true;
        return busy;
    }
    if (lock.state() != FolderLock::State::Locked)
        return Failure(path, errno);

    const auto target = ResolveLinks(path);
    if (!target)
        return Failure(path, errno);
    RemoveStaleTemporaries(*target);

    mode_t mode = 0600; // a new file: the settings are the user's own
    std::string text;
    int fd = -1;
    struct stat st {};
    switch (OpenSettingsFile(target->c_str(), fd, st)) {
    case FileState::Missing:
        break;
    case FileState::Failed:
        return Failure(path, errno);
    case FileState::NotRegular:
        return S_ISDIR(st.st_mode) ? Failure(path, EISDIR) : Failure(path, kNotRegular);
    case FileState::TooLarge:
        return Failure(path, kTooLarge);
    case FileState::Text: {
        mode = st.st_mode & 07777;
        text.resize(static_cast<std::size_t>(st.st_size));
        std::size_t length = 0;
        if (!ReadOpenedFile(fd, st, text.data(), length))
            return Failure(path, errno);
        text.resize(length);
        // The rename would replace a read-only file all the same (it needs only the folder's
        // permission), and root may write anything: the file's own mode decides.
        if ((mode & 0222) == 0)
            return Failure(path, "the file is read-only");
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
            return Failure(path, errno);
        break;
    }
    }

    const std::string updated = WithValue(std::move(text), section, key, value);
    if (updated.size() > kMaxProfileFileSize)
        return Failure(path, "the change would make it larger than 64 KB, too large for a settings file");
    if (!ReplaceFile(*target, updated, mode))
        return Failure(path, errno);
    return {true, false, path, {}};
}
