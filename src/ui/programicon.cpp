// SPDX-License-Identifier: MIT
#include "ui/programicon.h"

#include <QImage>
#include <QPixmap>

QIcon ProgramIcon()
{
    // The window manager is handed every size at start-up. The build compiled each size in as
    // the pixels the window system takes (ARGB32, not premultiplied): the pixmaps share the
    // program's own read-only copy and keep its format, so nothing is found, decoded or
    // converted.
    QIcon icon;
    for (std::size_t i = 0; i < kWindowIconSizeCount; ++i) {
        const WindowIconSize& s = kWindowIconSizes[i];
        const QImage image(reinterpret_cast<const uchar*>(s.pixels), s.size, s.size, s.size * 4,
                           QImage::Format_ARGB32);
        icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
    }
    return icon;
}
