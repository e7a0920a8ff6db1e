// SPDX-License-Identifier: MIT
#include "framework/datafiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace fw {

QString installedDataDir() { return QStringLiteral(CODEFUSE_INSTALL_DATA_DIR); }

QString findDataFile(const QString& name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    for (const QString& dir : {QCoreApplication::applicationDirPath(), installedDataDir()}) {
        const QFileInfo info(QDir(dir), name);
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return {};
}

} // namespace fw
