// SPDX-License-Identifier: MIT
#include "framework/resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QImageReader>
#include <QPixmap>
#include <QResource>

#include <cstdint>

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

std::uint32_t le(const uchar* p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Colour indices two a byte, the left one in the high half, into a picture; a row's bytes begin
// rowStep bytes after the row above's.
QImage UnpackFourBit(const uchar* firstRow, qint64 rowStep, int width, int height, const QRgb* palette)
{
    QImage image(width, height, kPictureFormat);
    if (image.isNull())
        return image;
    uchar* const bits = image.bits();  // once: scanLine() would check for sharing every row
    const qsizetype stride = image.bytesPerLine();
    const uchar* row = firstRow;
    for (int y = 0; y < height; ++y, row += rowStep) {
        auto* out = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = 0; x + 1 < width; x += 2) {
            out[x] = palette[row[x / 2] >> 4];
            out[x + 1] = palette[row[x / 2] & 0xF];
        }
        if (width % 2)
            out[width - 1] = palette[row[width / 2] >> 4];
    }
    return image;
}

// The build's own kind of bitmap, an uncompressed 4-bit BMP stored as it is, read straight
// from the resource's bytes: a general image reader costs tens of times more per picture, and
// the board and the buttons need 27 at start. Anything else is left to the reader.
// A path that names no resource at all sets missing: no reader would find anything there (a
// bitmap button asks for its focus and disabled pictures, which most buttons lack).
QImage ReadFourBitBmp(const QString& path, bool& missing)
{
    const QResource resource(path);
    missing = !resource.isValid();
    if (missing || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const uchar* data = resource.data();
    const qint64 size = resource.size();
    constexpr qint64 kHeaders = 14 + 40;
    if (!data || size < kHeaders || data[0] != 'B' || data[1] != 'M' || le(data + 14, 4) != 40
        || le(data + 26, 2) != 1 || le(data + 28, 2) != 4 || le(data + 30, 4) != 0)
        return {};
    const auto width = static_cast<std::int32_t>(le(data + 18, 4));
    const auto height = static_cast<std::int32_t>(le(data + 22, 4));
    const std::uint32_t colours = le(data + 46, 4) ? le(data + 46, 4) : 16;
    const qint64 offset = le(data + 10, 4);
    const qint64 stride = ((qint64(width) * 4 + 31) / 32) * 4;
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || colours > 16
        || kHeaders + 4 * qint64(colours) > offset || offset + stride * height > size)
        return {};
    QRgb palette[16] = {};
    for (std::uint32_t i = 0; i < colours; ++i) {
        const uchar* bgr = data + kHeaders + 4 * i;
        palette[i] = qRgb(bgr[2], bgr[1], bgr[0]);
    }
    // Rows bottom-up.
    return UnpackFourBit(data + offset + stride * (height - 1), -stride, width, height, palette);
}

// Bitmaps are opaque: the surfaces' own 32-bit format.
QImage DecodeBitmap(const QString& path)
{
    if (path.isEmpty())
        return {};
    bool missing = false;
    if (QImage image = ReadFourBitBmp(path, missing); !image.isNull() || missing)
        return image;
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

const CompiledBitmap* s_compiled = nullptr;
std::size_t s_compiledCount = 0;

} // namespace

QImage UnpackBitmap(const CompiledBitmap& b)
{
    return UnpackFourBit(b.indices, (b.width + 1) / 2, b.width, b.height, b.palette);
}

void UseCompiledBitmaps(const CompiledBitmap* list, std::size_t count)
{
    s_compiled = list;
    s_compiledCount = count;
}

QImage LoadBitmap(int id)
{
    return Cached(bitmapsById(), id, [id] {
        for (std::size_t i = 0; i < s_compiledCount; ++i) {
            if (!s_compiled[i].name && s_compiled[i].id == id)
                return UnpackBitmap(s_compiled[i]);
        }
        return s_compiled ? QImage() : DecodeBitmap(IdPath("bitmap", id, "bmp"));
    });
}

QImage LoadBitmap(const QString& name)
{
    const QString key = name.toUpper();
    return Cached(bitmapsByName(), key, [&name, &key] {
        for (std::size_t i = 0; i < s_compiledCount; ++i) {
            if (s_compiled[i].name && key == QLatin1String(s_compiled[i].name))
                return UnpackBitmap(s_compiled[i]);
        }
        return s_compiled ? QImage() : DecodeBitmap(NamePath("bitmap", name, "bmp"));
    });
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
