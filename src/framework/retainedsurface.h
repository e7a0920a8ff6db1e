// SPDX-License-Identifier: MIT
#pragma once

// The retained drawing surface of a window: an image of its client area that erasing and
// pictures draw into, and that paints copy to the screen. It keeps what a window needs to
// paint as the classic platform did:
// - a picture lasts until its area is erased; erasing happens only where the window asked for
//   it (Invalidate with erase), and only when the paint handler calls Erase;
// - the paint handler runs only for areas the window itself made invalid (or a new surface);
//   a paint caused by anything else only shows the surface;
// - a picture drawn where the surface already shows exactly its pixels draws nothing;
// - what is drawn outside paint handling is shown by one repaint request per drawing group.
// All positions are in logical pixels; the image holds scale x scale device pixels for each.
// The image is kept in square tiles, and a tile that still shows nothing but the background it
// was made with holds no pixels: a window that shows a few pictures on a plain background keeps
// little more than those pictures.

#include <QColor>
#include <QImage>
#include <QRegion>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class QPainter;

namespace fw {

class RetainedSurface {
public:
    // Asks the window for a paint of an area (QWidget::update).
    using RepaintFn = std::function<void(const QRegion&)>;

    explicit RetainedSurface(RepaintFn repaint);
    ~RetainedSurface();
    RetainedSurface(const RetainedSurface&) = delete;
    RetainedSurface& operator=(const RetainedSurface&) = delete;

    // Makes the image size logical pixels at scale, filled with background, unless it already
    // is. A new image is invalid everywhere, forgets every picture, and (outside paint
    // handling) asks for a paint of the whole window.
    void Fit(const QSize& size, int scale, const QColor& background);
    // The whole image, put together from the tiles (for tests and inspection; painting uses Show).
    const QImage& Image() const;

    // Marks an area invalid (its next paint runs the handler), and for erasing when erase.
    void Invalidate(const QRect& area, bool erase);
    // The window is being shown: area is invalid, and showing the window paints it.
    void WindowShown(const QRect& area) { m_invalidRegion += area; }
    // Fills the areas marked for erasing with background.
    void Erase(const QColor& background);
    // Draws image at topLeft, each image pixel one logical pixel, never smoothed.
    void DrawPicture(const QPoint& topLeft, const QImage& image);

    // A drawing group: one painter on the image, and one repaint request for the union of what
    // was drawn, made when the outermost group ends outside paint handling. Nests.
    void BeginDrawing();
    void EndDrawing();

    // Paint handling, in this order: BeginPaint; Fit; when HandlerNeeded(region) is true run the
    // handler and then HandlerDone; EndPaint(region); Show.
    void BeginPaint();
    // Whether region covers part of the invalid area; if so the invalid area is cleared.
    bool HandlerNeeded(const QRegion& region);
    void HandlerDone();
    // Ends paint handling; what the handler drew outside region gets a repaint request.
    void EndPaint(const QRegion& region);
    // Copies region of the image to painter, replacing what is there: straight into the pixels
    // of the image the painter draws on where that holds ours as they are (a window's backing
    // store), through the painter otherwise.
    void Show(QPainter& painter, const QRegion& region) const;

    bool InPaint() const { return m_inPaint; }

private:
    // Whether the image already holds exactly image's pixels at target.
    bool Shows(const QRect& target, const QImage& image) const;
    void Copy(const QRect& target, const QImage& image);
    void ForgetShown(const QRect& area);
    // Device pixels: the tiles an area touches, and one tile's pixels (made on first use).
    QRect TileRange(const QRect& device) const;
    QRect TileRect(int column, int row) const;
    QImage& TileImage(int column, int row);
    QImage* DirectTarget(QPainter& painter, QPoint& offset) const;

    RepaintFn m_repaint;
    QSize m_pixels;  // the image's size in device pixels; empty before the first Fit
    int m_scale = 1;
    int m_tile = 32;  // a tile's side in device pixels, a multiple of the scale
    QColor m_background;  // what a tile without pixels shows
    QRgb m_backgroundPixel = 0;
    int m_columns = 0;
    std::vector<QImage> m_tiles;  // row by row; a null image is all background
    mutable QImage m_whole;  // Image()'s answer
    QRegion m_eraseRegion;
    // Made invalid by the window itself (or by a new image): a paint that covers part of it
    // runs the handler.
    QRegion m_invalidRegion;
    // Drawn since the last request to show it, and where that happened during paint handling.
    QRegion m_drawn;
    bool m_inPaint = false;
    QRect m_paintBounds;  // the area the running paint covers, when it is one rectangle
    int m_drawingDepth = 0;
    // Areas known to show exactly one picture (by its cache key), keyed by their top-left: the
    // quick answer to "already showing?" that spares comparing pixels on every refresh.
    struct Shown {
        QRect rect;
        qint64 key;
    };
    std::unordered_map<std::uint64_t, Shown> m_shown;
};

} // namespace fw
