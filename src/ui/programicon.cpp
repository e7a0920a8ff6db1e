// SPDX-License-Identifier: MIT
#include "ui/programicon.h"

#include <QDirIterator>

QIcon ProgramIcon()
{
    QIcon icon;
    QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("codefuse.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        icon.addFile(it.next());
    return icon;
}
