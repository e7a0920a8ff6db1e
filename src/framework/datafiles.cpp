// SPDX-License-Identifier: MIT
#include "framework/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace fw {

QString installedDataDir()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QStringLiteral(CODEFUSE_DATA_DIR_FROM_BIN));
}

QString findBesideProgram(const QString& name, const QString& installedDir)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    for (const QString& dir : {QCoreApplication::applicationDirPath(), installedDir}) {
        const QFileInfo info(QDir(dir), name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

QString findDataFile(const QString& name) { return findBesideProgram(name, installedDataDir()); }

} // namespace fw
