// SPDX-License-Identifier: MIT
#include "framework/retainedsurface.h"

#include "framework/resources.h"

#include <QColor>
#include <QPainter>

#include <cstring>

namespace fw {

RetainedSurface::RetainedSurface(RepaintFn repaint) : m_repaint(std::move(repaint)) {}

RetainedSurface::~RetainedSurface() = default;

void RetainedSurface::Fit(const QSize& size, int scale, const QColor& background)
{
    const QSize pixels = size * scale;
    if (!m_image.isNull() && m_image.size() == pixels)
        return;
    m_painter.reset();
    m_image = QImage(pixels, kPictureFormat);
    m_image.setDevicePixelRatio(scale);
    m_image.fill(background);
    m_shown.clear();
    m_drawn = QRegion();
    m_invalidRegion = QRect(QPoint(0, 0), size);
    if (!m_inPaint)
        m_repaint(QRect(QPoint(0, 0), size));
}

void RetainedSurface::Invalidate(const QRect& area, bool erase)
{
    if (erase)
        m_eraseRegion += area;
    m_invalidRegion += area;
    m_repaint(area);
}

QPainter& RetainedSurface::Painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    return *m_painter;
}

void RetainedSurface::BeginDrawing()
{
    ++m_drawingDepth;
}

void RetainedSurface::EndDrawing()
{
    if (--m_drawingDepth > 0)
        return;
    m_painter.reset();
    // Inside paint handling the paint itself shows what it covers (see EndPaint).
    if (!m_inPaint && !m_drawn.isEmpty()) {
        m_repaint(m_drawn);
        m_drawn = QRegion();
    }
}

// Each image pixel is a block of scale x scale surface pixels.
bool RetainedSurface::Shows(const QRect& target, const QImage& image) const
{
    const int scale = static_cast<int>(m_image.devicePixelRatio());
    const QRect area(target.topLeft() * scale, target.size() * scale);
    if (image.format() != m_image.format() || !m_image.rect().contains(area))
        return false;
    const std::size_t rowBytes = std::size_t(image.width()) * sizeof(QRgb);
    const uchar* shownBits = m_image.constBits() + std::size_t(area.top()) * m_image.bytesPerLine();
    const uchar* wantedBits = image.constBits();
    for (int y = 0; y < area.height(); ++y) {
        const auto* shown = reinterpret_cast<const QRgb*>(shownBits + std::size_t(y) * m_image.bytesPerLine()) + area.left();
        const auto* wanted = reinterpret_cast<const QRgb*>(wantedBits + std::size_t(y / scale) * image.bytesPerLine());
        if (scale == 1) {
            if (std::memcmp(shown, wanted, rowBytes) != 0)
                return false;
            continue;
        }
        for (int x = 0; x < area.width(); ++x) {
            if (shown[x] != wanted[x / scale])
                return false;
        }
    }
    return true;
}

// A picture in the surface's own format, wholly inside it, is copied row by row, each pixel a
// block of scale x scale: what the painter would draw, without setting one up for a few digits.
bool RetainedSurface::Copy(const QRect& target, const QImage& image)
{
    const int scale = static_cast<int>(m_image.devicePixelRatio());
    const QRect area(target.topLeft() * scale, target.size() * scale);
    if (image.format() != m_image.format() || !m_image.rect().contains(area) || m_painter)
        return false;
    const int width = image.width();
    uchar* const toBits = m_image.bits() + std::size_t(area.top()) * m_image.bytesPerLine();
    const uchar* const fromBits = image.constBits();
    for (int y = 0; y < area.height(); ++y) {
        auto* to = reinterpret_cast<QRgb*>(toBits + std::size_t(y) * m_image.bytesPerLine()) + area.left();
        const auto* from = reinterpret_cast<const QRgb*>(fromBits + std::size_t(y / scale) * image.bytesPerLine());
        if (scale == 1) {
            std::memcpy(to, from, std::size_t(width) * sizeof(QRgb));
            continue;
        }
        for (int x = 0; x < area.width(); ++x)
            to[x] = from[x / scale];
    }
    return true;
}

void RetainedSurface::ForgetShown(const QRect& area)
{
    std::erase_if(m_shown, [&area](const auto& entry) { return entry.second.rect.intersects(area); });
}

void RetainedSurface::Erase(const QColor& background)
{
    if (m_eraseRegion.isEmpty())
        return;
    BeginDrawing();
    QPainter& painter = Painter();
    for (const QRect& r : m_eraseRegion) {
        painter.fillRect(r, background);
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
    if (!Copy(target, image))
        Painter().drawImage(target, image);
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

void RetainedSurface::Show(QPainter& painter, const QRegion& region) const
{
    // Only what this paint covers: a tick shows a few digits, not the whole surface.
    const qreal scale = m_image.devicePixelRatio();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : region) {
        const QRect source(QPointF(r.topLeft() * scale).toPoint(), QSizeF(r.size() * scale).toSize());
        painter.drawImage(r.topLeft(), m_image, source);
    }
}

} // namespace fw
