// SPDX-License-Identifier: MIT
// Makes the program icon at every size the desktop's hicolor theme asks for, from the two
// drawings tools/artgen writes (16 and 32 pixels). Every art pixel becomes a whole block of
// pixels, so each size stays as crisp as the drawing; a size that is no whole multiple of a
// drawing gets the small drawing centred on a transparent square.
//
//   codefuse_iconset <folder of codefuse-16.xpm, codefuse-32.xpm> <output folder>
//   writes <output>/<n>x<n>/codefuse.png for n = 16, 22, 24, 32, 48, 64, 128, 256

#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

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

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <art folder> <output folder>\n", argv[0]);
        return 2;
    }
    const QDir in(QString::fromLocal8Bit(argv[1]));
    const QDir out(QString::fromLocal8Bit(argv[2]));
    const QImage small(in.filePath(QStringLiteral("codefuse-16.xpm")));
    const QImage large(in.filePath(QStringLiteral("codefuse-32.xpm")));
    if (small.size() != QSize(16, 16) || large.size() != QSize(32, 32)) {
        std::fprintf(stderr, "%s: cannot read the icon drawings in %s\n", argv[0], argv[1]);
        return 1;
    }
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QImage& art = size % 32 == 0 ? large : small;
        const QString dir = QStringLiteral("%1x%1").arg(size);
        const QString file = out.filePath(dir + QStringLiteral("/codefuse.png"));
        if (!out.mkpath(dir) || !iconAt(art.convertToFormat(QImage::Format_ARGB32), size).save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
    }
    return 0;
}
