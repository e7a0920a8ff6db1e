// SPDX-License-Identifier: MIT
#include "settings/profilewrite.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "settings/profilepath.h"
#include "settings/profileread.h"
#include "settings/profiletemp.h"

namespace {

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
    const std::string parent = FolderOf(dir);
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
        path = target.starts_with('/') ? target : FolderOf(path) + "/" + target;
    }
    errno = ELOOP;
    return std::nullopt;
}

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

// Puts text in place of the file at target in one step: a reader sees the old file or the
// new one, never a part; a failure leaves the old file untouched. Sets errno on failure.
bool ReplaceFile(const std::string& target, std::string_view text, mode_t mode)
{
    const std::string dir = FolderOf(target);
    std::string tmp = TemporaryTemplate(target);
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

} // namespace

std::string ProfileWriteResult::message() const
{
    if (ok)
        return {};
    return "Could not save the settings to \"" + path + "\": " + reason + ".";
}

ProfileWriteResult EditProfileFile(const std::string& path, const std::function<std::string(std::string)>& edit)
{
    const std::string dir = FolderOf(path);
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
    std::unique_ptr<char[]> buffer;
    const ProfileFile file = ReadProfileFile(target->c_str(), buffer);
    switch (file.state) {
    case ProfileFileState::Missing:
        break;
    case ProfileFileState::Failed:
        return Failure(path, errno);
    case ProfileFileState::NotRegular:
        return file.isDirectory ? Failure(path, EISDIR) : Failure(path, kNotRegular);
    case ProfileFileState::TooLarge:
        return Failure(path, kTooLarge);
    case ProfileFileState::Text:
        mode = static_cast<mode_t>(file.permissions);
        text.assign(buffer.get(), file.length);
        // The rename would replace a read-only file all the same (it needs only the folder's
        // permission), and root may write anything: the file's own mode decides.
        if ((mode & 0222) == 0)
            return Failure(path, "the file is read-only");
        if (::faccessat(AT_FDCWD, target->c_str(), W_OK, AT_EACCESS) != 0)
            return Failure(path, errno);
        break;
    }

    const std::string updated = edit(std::move(text));
    if (updated.size() > kMaxProfileFileSize)
        return Failure(path, "the change would make it larger than 64 KB, too large for a settings file");
    if (!ReplaceFile(*target, updated, mode))
        return Failure(path, errno);
    return {true, false, path, {}};
}
