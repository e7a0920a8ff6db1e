// SPDX-License-Identifier: MIT
#include "ui/programicon.h"

#include <QImageReader>
#include <QPixmap>

QIcon ProgramIcon()
{
    // Decoded here, each size once, with the decoder named: the window manager is handed every
    // size at start-up, and a file-based icon would probe for image plugins to read them. The
    // files are named outright: a folder walk with a name pattern costs a regular expression.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/%1x%1/codefuse.png").arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
