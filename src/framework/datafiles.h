// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace fw {

// The program's own file, as the system knows it (/proc/self/exe): a symlink it was started
// through, or another name in argv[0], changes nothing. Every name derived from the program
// (its folder, the help book, message-box titles) starts here, as the settings file does.
// Safe to call from any thread.
QString programPath();
// The folder of programPath().
QString programDir();

// The folder data files are installed to, found from the executable's own folder by the
// relative path fixed at configure time (<bindir>/../share/codefuse), so an installation
// still works after being moved.
QString installedDataDir();

// Finds a file by its bare name beside the executable (the build tree), then in installedDir.
// Empty when neither holds it, or when the name is a path.
QString findBesideProgram(const QString& name, const QString& installedDir);

// Finds a data file (help book, sound) by its bare name: beside the executable first, as in
// the build tree, then in the installed data folder. Empty when neither holds it.
QString findDataFile(const QString& name);

// True when path names a regular file (symlinks followed). A FIFO, a device or a folder in its
// place is no data file: opening one could wait for ever.
bool isRegularFile(const QString& path);

// The whole of a data file, opened the way the settings file is: without waiting (a FIFO in
// its place does not block), regular files only, at most limit bytes. Nothing otherwise.
std::optional<std::string> readDataFile(const std::string& path, std::size_t limit);

} // namespace fw
