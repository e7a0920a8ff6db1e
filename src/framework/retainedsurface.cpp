// SPDX-License-Identifier: MIT
#include "framework/retainedsurface.h"

#include "framework/resources.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace fw {

namespace {

// The side of a tile in device pixels, at least: a little above a picture's size, so that a
// tile holds little background beside the pictures it keeps (48 kept 55 kB more for the game's
// start), while a picture spans few tiles to look through on every tick and every full paint
// (24 made a full paint a fifth slower).
constexpr int kMinTile = 32;

} // namespace

RetainedSurface::RetainedSurface(RepaintFn repaint) : m_repaint(std::move(repaint)) {}

RetainedSurface::~RetainedSurface() = default;

void RetainedSurface::Fit(const QSize& size, int scale, const QColor& background)
{
    const QSize pixels = size * scale;
    if (!m_pixels.isEmpty() && m_pixels == pixels)
        return;
    m_pixels = pixels;
    m_scale = scale;
    m_tile = (kMinTile + scale - 1) / scale * scale;  // a whole number of logical pixels
    m_background = background;
    // The pixel value the background has in the surface's format, as a fill writes it.
    QImage one(1, 1, kPictureFormat);
    one.fill(background);
    m_backgroundPixel = reinterpret_cast<const QRgb*>(one.constScanLine(0))[0];
    m_columns = (pixels.width() + m_tile - 1) / m_tile;
    const int rows = (pixels.height() + m_tile - 1) / m_tile;
    m_tiles.assign(std::size_t(std::max(0, m_columns * rows)), QImage());
    m_whole = QImage();
    m_shown.clear();
    m_drawn = QRegion();
    m_invalidRegion = QRect(QPoint(0, 0), size);
    if (!m_inPaint)
        m_repaint(QRect(QPoint(0, 0), size));
}

const QImage& RetainedSurface::Image() const
{
    m_whole = QImage(m_pixels, kPictureFormat);
    m_whole.setDevicePixelRatio(m_scale);
    m_whole.fill(m_background);
    for (int i = 0; i < int(m_tiles.size()); ++i) {
        const QImage& tile = m_tiles[std::size_t(i)];
        if (tile.isNull())
            continue;
        const QRect to = TileRect(i % m_columns, i / m_columns);
        for (int y = 0; y < to.height(); ++y)
            std::memcpy(m_whole.scanLine(to.top() + y) + std::size_t(to.left()) * sizeof(QRgb), tile.constScanLine(y),
                        std::size_t(to.width()) * sizeof(QRgb));
    }
    return m_whole;
}

// The tiles (columns and rows) that a device area touches.
QRect RetainedSurface::TileRange(const QRect& device) const
{
    const QRect area = device & QRect(QPoint(0, 0), m_pixels);
    if (area.isEmpty())
        return {};
    return QRect(QPoint(area.left() / m_tile, area.top() / m_tile), QPoint(area.right() / m_tile, area.bottom() / m_tile));
}

// A tile's device pixels that lie inside the image.
QRect RetainedSurface::TileRect(int column, int row) const
{
    return QRect(column * m_tile, row * m_tile, m_tile, m_tile) & QRect(QPoint(0, 0), m_pixels);
}

QImage& RetainedSurface::TileImage(int column, int row)
{
    QImage& tile = m_tiles[std::size_t(row * m_columns + column)];
    if (tile.isNull()) {
        tile = QImage(m_tile, m_tile, kPictureFormat);
        tile.setDevicePixelRatio(m_scale);
        tile.fill(m_background);
    }
    return tile;
}

void RetainedSurface::Invalidate(const QRect& area, bool erase)
{
    if (erase)
        m_eraseRegion += area;
    m_invalidRegion += area;
    m_repaint(area);
}

void RetainedSurface::BeginDrawing()
{
    ++m_drawingDepth;
}

void RetainedSurface::EndDrawing()
{
    if (--m_drawingDepth > 0)
        return;
    // Inside paint handling the paint itself shows what it covers (see EndPaint).
    if (!m_inPaint && !m_drawn.isEmpty()) {
        m_repaint(m_drawn);
        m_drawn = QRegion();
    }
}

// Each image pixel is a block of scale x scale surface pixels. Tile by tile, with the row
// pointers stepped rather than worked out again on every row: a tick compares a few digits.
bool RetainedSurface::Shows(const QRect& target, const QImage& image) const
{
    const int scale = m_scale;
    const int side = m_tile;
    const QRect area(target.topLeft() * scale, target.size() * scale);
    if (image.format() != kPictureFormat || !QRect(QPoint(0, 0), m_pixels).contains(area))
        return false;
    const QRgb background = m_backgroundPixel;
    const uchar* const wantedBits = image.constBits();
    const qsizetype wantedRowBytes = image.bytesPerLine();
    const QRect range = TileRange(area);
    for (int row = range.top(); row <= range.bottom(); ++row) {
        for (int column = range.left(); column <= range.right(); ++column) {
            const QImage& tile = m_tiles[std::size_t(row * m_columns + column)];
            const QRect part = area & TileRect(column, row);
            const int firstX = part.left() - area.left();
            const int width = part.width();
            const uchar* shownLine =
                tile.isNull() ? nullptr
                              : tile.constBits() + (part.top() - row * side) * tile.bytesPerLine()
                                    + qsizetype(part.left() - column * side) * qsizetype(sizeof(QRgb));
            const qsizetype shownRowBytes = tile.isNull() ? 0 : tile.bytesPerLine();
            for (int y = part.top(); y <= part.bottom(); ++y, shownLine += shownRowBytes) {
                const auto* wanted = reinterpret_cast<const QRgb*>(wantedBits + (y - area.top()) / scale * wantedRowBytes);
                if (!shownLine) {
                    for (int x = 0; x < width; ++x) {
                        if (wanted[(firstX + x) / scale] != background)
                            return false;
                    }
                } else if (scale == 1) {
                    if (std::memcmp(shownLine, wanted + firstX, std::size_t(width) * sizeof(QRgb)) != 0)
                        return false;
                } else {
                    const auto* shown = reinterpret_cast<const QRgb*>(shownLine);
                    for (int x = 0; x < width; ++x) {
                        if (shown[x] != wanted[(firstX + x) / scale])
                            return false;
                    }
                }
            }
        }
    }
    return true;
}

// A picture in the surface's own format, wholly inside it, is copied row by row, each pixel a
// block of scale x scale: what the painter would draw, without setting one up for a few digits.
// Anything else is drawn by a painter on each tile it touches.
void RetainedSurface::Copy(const QRect& target, const QImage& image)
{
    const int scale = m_scale;
    const int side = m_tile;
    const QRect area(target.topLeft() * scale, target.size() * scale);
    const QRect range = TileRange(area);
    if (range.isEmpty())
        return;
    if (image.format() != kPictureFormat || !QRect(QPoint(0, 0), m_pixels).contains(area)) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                QPainter painter(&TileImage(column, row));
                painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
                painter.translate(-column * side / scale, -row * side / scale);
                painter.drawImage(target, image);
            }
        }
        return;
    }
    const uchar* const fromBits = image.constBits();
    const qsizetype fromRowBytes = image.bytesPerLine();
    for (int row = range.top(); row <= range.bottom(); ++row) {
        for (int column = range.left(); column <= range.right(); ++column) {
            QImage& tile = TileImage(column, row);
            const QRect part = area & TileRect(column, row);
            const int firstX = part.left() - area.left();
            const int width = part.width();
            const qsizetype rowBytes = tile.bytesPerLine();
            // bits() once: it checks for sharing on every call.
            uchar* to = tile.bits() + (part.top() - row * side) * rowBytes
                + qsizetype(part.left() - column * side) * qsizetype(sizeof(QRgb));
            if (scale == 1) {
                const uchar* from = fromBits + (part.top() - area.top()) * fromRowBytes
                    + qsizetype(firstX) * qsizetype(sizeof(QRgb));
                for (int y = part.height(); y > 0; --y, to += rowBytes, from += fromRowBytes)
                    std::memcpy(to, from, std::size_t(width) * sizeof(QRgb));
                continue;
            }
            for (int y = part.top(); y <= part.bottom(); ++y, to += rowBytes) {
                const auto* from = reinterpret_cast<const QRgb*>(fromBits + (y - area.top()) / scale * fromRowBytes);
                auto* out = reinterpret_cast<QRgb*>(to);
                for (int x = 0; x < width; ++x)
                    out[x] = from[(firstX + x) / scale];
            }
        }
    }
}

void RetainedSurface::ForgetShown(const QRect& area)
{
    // Compared inline: every picture drawn looks through all that are shown.
    const int left = area.left(), top = area.top(), right = area.right(), bottom = area.bottom();
    std::erase_if(m_shown, [=](const auto& entry) {
        const QRect& r = entry.second.rect;
        return r.left() <= right && left <= r.right() && r.top() <= bottom && top <= r.bottom();
    });
}

void RetainedSurface::Erase(const QColor& background)
{
    if (m_eraseRegion.isEmpty())
        return;
    BeginDrawing();
    const bool plain = background == m_background;
    for (const QRect& r : m_eraseRegion) {
        const QRect range = TileRange(QRect(r.topLeft() * m_scale, r.size() * m_scale));
        for (int row = range.top(); !range.isEmpty() && row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                QImage& tile = m_tiles[std::size_t(row * m_columns + column)];
                if (plain && tile.isNull())
                    continue;
                // A tile wholly erased to the background needs no pixels again.
                const QRect logical(QPoint(column, row) * (m_tile / m_scale), TileRect(column, row).size() / m_scale);
                if (plain && r.contains(logical)) {
                    tile = QImage();
                    continue;
                }
                QPainter painter(&TileImage(column, row));
                painter.fillRect(r.translated(-logical.topLeft()), background);
            }
        }
        ForgetShown(r);
    }
    m_eraseRegion = QRegion();
    EndDrawing();
}

void RetainedSurface::DrawPicture(const QPoint& topLeft, const QImage& image)
{
    if (image.isNull())
        return;
    const QRect target(topLeft, image.size());
    // Already showing: a clock tick redraws only its changed digits this way, and a click only
    // its new peg. Drawing over equal pixels would change none of them.
    const qint64 key = image.cacheKey();
    const std::uint64_t at = (std::uint64_t(std::uint32_t(topLeft.x())) << 32) | std::uint32_t(topLeft.y());
    if (const auto it = m_shown.find(at); it != m_shown.end() && it->second.key == key && it->second.rect == target)
        return;
    if (Shows(target, image)) {
        m_shown[at] = {target, key};
        return;
    }
    BeginDrawing();
    Copy(target, image);
    ForgetShown(target);
    m_shown[at] = {target, key};
    // Inside paint handling only what the paint does not cover needs a note (a full repaint
    // would otherwise build a region of every picture).
    if (!m_inPaint || !m_paintBounds.contains(target))
        m_drawn += target;
    EndDrawing();
}

void RetainedSurface::BeginPaint()
{
    m_inPaint = true;
}

bool RetainedSurface::HandlerNeeded(const QRegion& region)
{
    if (!region.intersects(m_invalidRegion))
        return false;
    m_invalidRegion = QRegion();
    m_drawn = QRegion();
    m_paintBounds = region.rectCount() == 1 ? region.boundingRect() : QRect();
    return true;
}

void RetainedSurface::HandlerDone()
{
    m_paintBounds = QRect();
}

void RetainedSurface::EndPaint(const QRegion& region)
{
    m_inPaint = false;
    // Drawn by the handler outside what this paint shows: shown by another paint.
    const QRegion elsewhere = m_drawn - region;
    m_drawn = QRegion();
    if (!elsewhere.isEmpty())
        m_repaint(elsewhere);
}

// The image a painter draws on when the surface's pixels can go straight into it: 32-bit
// pixels that hold ours as they are, and nothing but the scale and a whole-pixel offset between
// logical and device pixels. The painter would copy the same pixels, after setting up a
// blend for every rectangle.
QImage* RetainedSurface::DirectTarget(QPainter& painter, QPoint& offset) const
{
    QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping())
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    if ((image->format() != QImage::Format_RGB32 && image->format() != QImage::Format_ARGB32_Premultiplied)
        || !image->isDetached() || kPictureFormat != QImage::Format_RGB32)
        return nullptr;
    const QTransform t = painter.deviceTransform();
    if (t.type() > QTransform::TxScale || t.m11() != m_scale || t.m22() != m_scale || t.dx() != std::floor(t.dx())
        || t.dy() != std::floor(t.dy()))
        return nullptr;
    offset = QPoint(int(t.dx()), int(t.dy()));
    return image;
}

void RetainedSurface::Show(QPainter& painter, const QRegion& region) const
{
    // Only what this paint covers: a tick shows a few digits, not the whole surface.
    const int scale = m_scale;
    const QRect logicalImage(QPoint(0, 0), m_pixels / scale);
    QPoint offset;
    if (QImage* target = DirectTarget(painter, offset)) {
        // Device rectangles, within the surface, the target and the paint's own clip. The
        // paint's rectangles do not overlap, and the clip is usually the paint's own region:
        // then no region arithmetic is needed (a tick paints a few digits).
        const QRegion clip = painter.paintEngine()->systemClip();
        const QRect bounds(QPoint(0, 0), target->size());
        std::vector<QRect> device;
        device.reserve(std::size_t(region.rectCount()));
        const auto inClip = [&clip](const QRect& d) {
            if (clip.isEmpty())
                return true;
            for (const QRect& c : clip) {
                if (c.contains(d))
                    return true;
            }
            return false;
        };
        bool clipped = true;  // every rectangle lies wholly in one of the clip's
        for (const QRect& rect : region) {
            const QRect r = rect & logicalImage;
            if (const QRect d = QRect(r.topLeft() * scale + offset, r.size() * scale) & bounds; !d.isEmpty()) {
                device.push_back(d);
                clipped = clipped && inClip(d);
            }
        }
        if (!clipped) {
            QRegion within;
            for (const QRect& d : device)
                within += d;
            within &= clip;
            device.assign(within.begin(), within.end());
        }
        uchar* const bits = target->bits();
        const qsizetype rowBytes = target->bytesPerLine();
        for (const QRect& to : device) {
            const QRect area = to.translated(-offset);
            const QRect range = TileRange(area);
            bool plain = false;  // some tile under the rectangle is all background
            for (int row = range.top(); !plain && row <= range.bottom(); ++row) {
                for (int column = range.left(); !plain && column <= range.right(); ++column)
                    plain = m_tiles[std::size_t(row * m_columns + column)].isNull();
            }
            if (plain) {
                // The background in one fill (an image over the target's own pixels fills
                // them at the speed of a whole image), the tiles with pixels over it.
                QImage(bits + to.top() * rowBytes + qsizetype(to.left()) * qsizetype(sizeof(QRgb)), to.width(),
                       to.height(), rowBytes, target->format())
                    .fill(m_backgroundPixel);
            }
            for (int row = range.top(); row <= range.bottom(); ++row) {
                for (int column = range.left(); column <= range.right(); ++column) {
                    const QImage& tile = m_tiles[std::size_t(row * m_columns + column)];
                    if (tile.isNull())
                        continue;
                    const QRect part = area & TileRect(column, row);
                    uchar* line = bits + (part.top() + offset.y()) * rowBytes
                        + qsizetype(part.left() + offset.x()) * qsizetype(sizeof(QRgb));
                    const std::size_t width = std::size_t(part.width());
                    const qsizetype tileRowBytes = tile.bytesPerLine();
                    const uchar* from = tile.constBits() + (part.top() - row * m_tile) * tileRowBytes
                        + qsizetype(part.left() - column * m_tile) * qsizetype(sizeof(QRgb));
                    for (int y = 0; y < part.height(); ++y, line += rowBytes, from += tileRowBytes)
                        std::memcpy(line, from, width * sizeof(QRgb));
                }
            }
        }
        return;
    }
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : region) {
        const QRect r = rect & logicalImage;
        if (r.isEmpty())
            continue;
        const QRect area(r.topLeft() * scale, r.size() * scale);
        const QRect range = TileRange(area);
        const auto tileAt = [this](int column, int row) -> const QImage& {
            return m_tiles[std::size_t(row * m_columns + column)];
        };
        if (range.width() * range.height() == 1) {
            const QImage& tile = tileAt(range.left(), range.top());
            if (tile.isNull())
                painter.fillRect(r, m_background);
            else
                painter.drawImage(r.topLeft(), tile, area.translated(-range.left() * m_tile, -range.top() * m_tile));
            continue;
        }
        if (range.width() * range.height() <= 4) {
            // A small area across tile edges (a clock digit): put together and handed over at once.
            QImage pieces(area.size(), kPictureFormat);
            pieces.setDevicePixelRatio(scale);
            uchar* const bits = pieces.bits();
            const qsizetype rowBytes = pieces.bytesPerLine();
            for (int row = range.top(); row <= range.bottom(); ++row) {
                for (int column = range.left(); column <= range.right(); ++column) {
                    const QImage& tile = tileAt(column, row);
                    const QRect part = area & TileRect(column, row);
                    uchar* to = bits + (part.top() - area.top()) * rowBytes
                        + qsizetype(part.left() - area.left()) * qsizetype(sizeof(QRgb));
                    const std::size_t width = std::size_t(part.width());
                    if (tile.isNull()) {
                        for (int y = 0; y < part.height(); ++y, to += rowBytes)
                            std::fill_n(reinterpret_cast<QRgb*>(to), width, m_backgroundPixel);
                        continue;
                    }
                    const qsizetype tileRowBytes = tile.bytesPerLine();
                    const uchar* from = tile.constBits() + (part.top() - row * m_tile) * tileRowBytes
                        + qsizetype(part.left() - column * m_tile) * qsizetype(sizeof(QRgb));
                    for (int y = 0; y < part.height(); ++y, to += rowBytes, from += tileRowBytes)
                        std::memcpy(to, from, width * sizeof(QRgb));
                }
            }
            painter.drawImage(r.topLeft(), pieces);
            continue;
        }
        // A large area (a whole paint): the background in one fill, then the tiles with pixels.
        painter.fillRect(r, m_background);
        for (int row = range.top(); row <= range.bottom(); ++row) {
            for (int column = range.left(); column <= range.right(); ++column) {
                const QImage& tile = tileAt(column, row);
                if (tile.isNull())
                    continue;
                const QRect part = area & TileRect(column, row);
                painter.drawImage(QPoint(part.topLeft() / scale), tile,
                                  part.translated(-column * m_tile, -row * m_tile));
            }
        }
    }
}

} // namespace fw
