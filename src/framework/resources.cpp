// SPDX-License-Identifier: MIT
#include "framework/resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>

// The pictures are drawn by the build (tools/artgen) and compiled in under ":/art", with
// integer ids and string names in separate folders.
//
// Each picture is decoded once, on first use, and kept for the rest of the run in the format of
// the windows' surfaces, so drawing one is a plain copy. The decoder is named rather than
// guessed, so no image format plugin is looked for.

namespace fw {

namespace {

QString IdPath(const char* kind, int id, const char* suffix)
{
    return QStringLiteral(":/art/%1/id/%2.%3").arg(QLatin1String(kind)).arg(id).arg(QLatin1String(suffix));
}

// Resource names match regardless of case; a name is never a path.
QString NamePath(const char* kind, const QString& name, const char* suffix)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('.')))
        return {};
    return QStringLiteral(":/art/%1/name/%2.%3").arg(QLatin1String(kind), name.toUpper(), QLatin1String(suffix));
}

QImage Decode(const QString& path, const char* format)
{
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    QImageReader reader(path, format);
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// Bitmaps are opaque: the surfaces' own 32-bit format.
QImage DecodeBitmap(const QString& path)
{
    const QImage image = Decode(path, "bmp");
    return image.isNull() ? image : image.convertToFormat(kPictureFormat);
}

QIcon DecodeIcon(const QString& path)
{
    const QImage image = Decode(path, "png");
    if (image.isNull())
        return {};
    return QIcon(QPixmap::fromImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)));
}

// Missing pictures are remembered too (a clock position without a digit asks every second).
template <class Key, class Value, class Make>
Value Cached(QHash<Key, Value>& cache, const Key& key, Make make)
{
    const auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    return *cache.insert(key, make());
}

QHash<int, QImage>& bitmapsById()
{
    static QHash<int, QImage> cache;
    return cache;
}

QHash<QString, QImage>& bitmapsByName()
{
    static QHash<QString, QImage> cache;
    return cache;
}

// Icons hold pixmaps, which must go before the application does.
struct IconCache {
    QHash<int, QIcon> byId;
    QHash<QString, QIcon> byName;
    bool cleanupRegistered = false;
};

IconCache& icons()
{
    static IconCache cache;
    if (!cache.cleanupRegistered && QCoreApplication::instance()) {
        cache.cleanupRegistered = true;
        qAddPostRoutine([] {
            icons().byId.clear();
            icons().byName.clear();
            icons().cleanupRegistered = false;
        });
    }
    return cache;
}

} // namespace

QImage LoadBitmap(int id)
{
    return Cached(bitmapsById(), id, [id] { return DecodeBitmap(IdPath("bitmap", id, "bmp")); });
}

QImage LoadBitmap(const QString& name)
{
    return Cached(bitmapsByName(), name.toUpper(),
                  [&name] { return DecodeBitmap(NamePath("bitmap", name, "bmp")); });
}

QIcon LoadIcon(int id)
{
    return Cached(icons().byId, id, [id] { return DecodeIcon(IdPath("icon", id, "png")); });
}

QIcon LoadIcon(const QString& name)
{
    return Cached(icons().byName, name.toUpper(), [&name] { return DecodeIcon(NamePath("icon", name, "png")); });
}

} // namespace fw
