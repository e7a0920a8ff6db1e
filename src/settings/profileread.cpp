// SPDX-License-Identifier: MIT
#include "settings/profileread.h"

#include <cerrno>
#include <cstdint>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens path for reading without ever blocking (a FIFO would wait for a writer) and without
// taking it as a controlling terminal; gives the descriptor and what fstat says of it.
// Only a regular file of at most kMaxProfileFileSize bytes is Text; errno is set on Failed.
ProfileFileState OpenSettingsFile(const char* path, int& fd, struct stat& st)
{
    fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ProfileFileState::Missing : ProfileFileState::Failed;
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        errno = err;
        return ProfileFileState::Failed;
    }
    ProfileFileState state = ProfileFileState::Text;
    if (!S_ISREG(st.st_mode))
        state = ProfileFileState::NotRegular;
    else if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > kMaxProfileFileSize)
        state = ProfileFileState::TooLarge;
    if (state != ProfileFileState::Text)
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

} // namespace

ProfileFile ReadProfileFile(const char* path, std::unique_ptr<char[]>& buffer)
{
    ProfileFile file;
    int fd = -1;
    struct stat st {};
    file.state = OpenSettingsFile(path, fd, st);
    file.isDirectory = file.state == ProfileFileState::NotRegular && S_ISDIR(st.st_mode);
    if (file.state != ProfileFileState::Text)
        return file;
    file.permissions = st.st_mode & 07777;
    if (!buffer)
        buffer.reset(new char[kMaxProfileFileSize]);
    if (!ReadOpenedFile(fd, st, buffer.get(), file.length))
        file.state = ProfileFileState::Failed;
    return file;
}

std::string_view ReadProfileText(const char* path)
{
    thread_local std::unique_ptr<char[]> buffer;
    const ProfileFile file = ReadProfileFile(path, buffer);
    if (file.state != ProfileFileState::Text)
        return {};
    return {buffer.get(), file.length};
}
