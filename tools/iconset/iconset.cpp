// SPDX-License-Identifier: MIT
// Makes the program icon at every size the desktop's hicolor theme asks for, from the two
// drawings tools/artgen writes (16 and 32 pixels). Every art pixel becomes a whole block of
// pixels, so each size stays as crisp as the drawing; a size that is no whole multiple of a
// drawing gets the small drawing centred on a transparent square.
//
//   codefuse_iconset [--raw] <folder of codefuse-16.xpm, codefuse-32.xpm> <output folder>
//   writes <output>/<n>x<n>/codefuse.png for n = 16, 22, 24, 32, 48, 64, 128, 256
//
// With --raw it also writes <output>/<n>x<n>/codefuse.argb32 for the sizes a window's icon is
// handed over at (16 to 64): the pixels as a pixmap holds them (premultiplied ARGB32, rows of
// n pixels, this machine's byte order), so the program can hand them over without decoding.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>

namespace {

QImage iconAt(const QImage& art, int size)
{
    if (size % art.width() == 0)
        return art.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QImage icon(size, size, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.drawImage((size - art.width()) / 2, (size - art.height()) / 2, art);
    return icon;
}

} // namespace

bool writeRaw(const QImage& icon, const QString& file)
{
    const QImage pixels = icon.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QFile raw(file);
    if (!raw.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 rowBytes = qint64(pixels.width()) * 4;
    for (int y = 0; y < pixels.height(); ++y) {
        if (raw.write(reinterpret_cast<const char*>(pixels.constScanLine(y)), rowBytes) != rowBytes)
            return false;
    }
    return raw.flush();
}

int main(int argc, char** argv)
{
    const bool raw = argc == 4 && std::strcmp(argv[1], "--raw") == 0;
    if (argc != 3 && !raw) {
        std::fprintf(stderr, "usage: %s [--raw] <art folder> <output folder>\n", argv[0]);
        return 2;
    }
    const QDir in(QString::fromLocal8Bit(argv[argc - 2]));
    const QDir out(QString::fromLocal8Bit(argv[argc - 1]));
    const QImage small(in.filePath(QStringLiteral("codefuse-16.xpm")));
    const QImage large(in.filePath(QStringLiteral("codefuse-32.xpm")));
    if (small.size() != QSize(16, 16) || large.size() != QSize(32, 32)) {
        std::fprintf(stderr, "%s: cannot read the icon drawings in %s\n", argv[0], argv[argc - 2]);
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage& art = size % 32 == 0 ? large : small;
        const QString dir = QStringLiteral("%1x%1").arg(size);
        const QString file = out.filePath(dir + QStringLiteral("/codefuse.png"));
        const QImage icon = iconAt(art.convertToFormat(QImage::Format_ARGB32), size);
        if (!out.mkpath(dir) || !icon.save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
        const QString rawFile = out.filePath(dir + QStringLiteral("/codefuse.argb32"));
        if (raw && size <= 64 && !writeRaw(icon, rawFile)) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(rawFile));
            return 1;
        }
    }
    return 0;
}
