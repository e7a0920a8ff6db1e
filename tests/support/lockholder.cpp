// SPDX-License-Identifier: MIT
#include "lockholder.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

SettingsLockHolder::SettingsLockHolder(const std::filesystem::path& settingsFolder)
{
    // One byte goes from child to parent through ready: '1' when the child took the lock, '0' when
    // it did not.
    int ready[2];
    int release[2];
    if (::pipe(ready) != 0)
        return;
    if (::pipe(release) != 0) {
        ::close(ready[0]);
        ::close(ready[1]);
        return;
    }
    m_pid = ::fork();
    if (m_pid == 0) {
        // Only async-signal-safe calls: the parent may have other threads.
        ::close(ready[0]);
        ::close(release[1]);
        const int fd = ::open(settingsFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // A failed open or flock still writes '0', so the parent is never left waiting and sees
        // locked() false.
        char c = (fd >= 0 && ::flock(fd, LOCK_EX) == 0) ? '1' : '0';
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1); // returns when the parent closes its end, or dies
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    if (m_pid < 0) {
        ::close(ready[0]);
        ::close(release[1]);
        return;
    }
    m_release = release[1];
    char c = '0';
    // Retries only on EINTR; if the child dies before writing, read returns 0 and c stays '0'.
    while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    m_locked = c == '1';
}

SettingsLockHolder::~SettingsLockHolder()
{
    release();
}

void SettingsLockHolder::release()
{
    // m_pid is -1 after a failed pipe or fork and after an earlier release, so repeated calls and
    // the destructor do nothing.
    if (m_pid <= 0)
        return;
    ::close(m_release);
    int status = 0;
    // Closing m_release ends the child's blocking read; reaping it here means the lock is gone by
    // the time release() returns.
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    m_locked = false;
}

} // namespace testsupport
