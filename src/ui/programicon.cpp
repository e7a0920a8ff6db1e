// SPDX-License-Identifier: MIT
#include "ui/programicon.h"

#include <QImage>
#include <QPixmap>
#include <QResource>

QIcon ProgramIcon()
{
    // The window manager is handed every size at start-up. The build stored each size as the
    // pixels a pixmap holds (premultiplied ARGB32), uncompressed: the pixmaps share the
    // program's own read-only copy, and nothing is decoded. The files are named outright: a
    // folder walk with a name pattern costs a regular expression.
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        const QResource raw(QStringLiteral(":/icons/%1x%1/codefuse.argb32").arg(size));
        if (raw.compressionAlgorithm() != QResource::NoCompression || raw.size() != qint64(size) * size * 4)
            continue;
        const QImage image(raw.data(), size, size, size * 4, QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}
