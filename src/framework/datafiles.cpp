// SPDX-License-Identifier: MIT
#include "framework/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <string_view>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fw {

// The function-local static is initialised only once, even when several threads make the first
// call together. readlink does not end the buffer with a NUL; n bounds the text. Qt's own path is
// the fallback when /proc cannot be read.
QString programPath()
{
    // Read once: threads (the sound engine's, the module loader) ask for it as well.
    static const QString path = [] {
        char buffer[4096];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        if (n > 0) {
            std::string_view target(buffer, static_cast<std::size_t>(n));
            // A program file replaced while it runs reads back with this mark.
            constexpr std::string_view deleted = " (deleted)";
            // The length test keeps a name that consists only of the mark itself.
            if (target.size() > deleted.size() && target.ends_with(deleted))
                target.remove_suffix(deleted.size());
            return QFile::decodeName(QByteArray(target.data(), static_cast<qsizetype>(target.size())));
        }
        return QCoreApplication::applicationFilePath();
    }();
    return path;
}

QString programDir() { return QFileInfo(programPath()).absolutePath(); }

QString installedDataDir()
{
    return QDir::cleanPath(programDir() + QLatin1Char('/') + QStringLiteral(CODEFUSE_DATA_DIR_FROM_BIN));
}

QString findBesideProgram(const QString& name, const QString& installedDir)
{
    // A name holding a slash could reach outside the two folders, so it is refused outright.
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    // The executable's folder comes first, so in a build tree the file beside the binary wins over
    // an installed copy.
    for (const QString& dir : {programDir(), installedDir}) {
        const QFileInfo info(QDir(dir), name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

QString findDataFile(const QString& name) { return findBesideProgram(name, installedDataDir()); }

bool isRegularFile(const QString& path)
{
    struct stat st{};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> readDataFile(const std::string& path, std::size_t limit)
{
    // O_NONBLOCK keeps open from waiting for a writer on a FIFO, and O_NOCTTY keeps a terminal
    // from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat st{};
    // Anything that is not a regular file, or is larger than limit, is refused before a single
    // byte is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) > limit) {
        ::close(fd);
        return std::nullopt;
    }
    // One byte more than fstat gave tells a file still being written: refused, like a bad one.
    const auto size = static_cast<std::size_t>(st.st_size);
    // For a 10-byte file the buffer is 11 bytes: an 11th byte read means the file grew, and got >
    // size refuses it.
    std::string data(size + 1, '\0');
    std::size_t got = 0;
    bool failed = false;
    // Reads until the buffer is full, end of file (0) or an error; an interrupted read is retried.
    while (got < data.size()) {
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failed = true;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (failed || got > size)
        return std::nullopt;
    // A file that shrank after fstat comes back at the shorter length it actually had.
    data.resize(got);
    return data;
}

} // namespace fw
