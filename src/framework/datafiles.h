// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace fw {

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

} // namespace fw
