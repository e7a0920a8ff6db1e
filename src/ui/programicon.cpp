// SPDX-License-Identifier: MIT
#include "ui/programicon.h"

#include <QDirIterator>
#include <QImageReader>
#include <QPixmap>

QIcon ProgramIcon()
{
    // Decoded here, each size once, with the decoder named: the window manager is handed every
    // size at start-up, and a file-based icon would probe for image plugins to read them.
    QIcon icon;
    QDirIterator it(QStringLiteral(":/icons"), {QStringLiteral("codefuse.png")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QImageReader reader(it.next(), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
