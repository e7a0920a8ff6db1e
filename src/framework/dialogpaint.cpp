// SPDX-License-Identifier: MIT
// A dialog's painting: pictures drawn on its retained surface, and paints that show it.
#include "framework/dialog.h"

#include "framework/application.h"
#include "framework/resources.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace fw {

void DrawBitmapAt(CWnd* wnd, int anchorId, int bitmapId)
{
    if (!wnd)
        return;
    // Anchors are places, not widgets: looking one up makes nothing.
    QRect anchor;
    if (!wnd->FindControlRect(anchorId, anchor))
        return;
    const QImage picture = LoadBitmap(bitmapId);
    if (picture.isNull())
        return;
    wnd->DrawPicture(anchor.topLeft(), picture);
}

void CDialog::EnsureSurface()
{
    const int scale = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
    m_surface.Fit(ClientRect().size(), scale, dialogBkColor());
}

const QImage& CDialog::Surface()
{
    EnsureSurface();
    return m_surface.Image();
}

void CDialog::Invalidate(bool erase)
{
    InvalidateRect(ClientRect(), erase);
}

void CDialog::InvalidateRect(const QRect& r, bool erase)
{
    m_surface.Invalidate(r, erase);
}

CDialog::Drawing::Drawing(CDialog* wnd) : m_wnd(wnd)
{
    m_wnd->m_surface.BeginDrawing();
}

CDialog::Drawing::~Drawing()
{
    m_wnd->m_surface.EndDrawing();
}

void CDialog::Default()
{
    EnsureSurface();
    m_surface.Erase(dialogBkColor());
}

void CDialog::DrawPicture(const QPoint& topLeft, const QImage& image)
{
    if (image.isNull())
        return;
    EnsureSurface();
    m_surface.DrawPicture(topLeft, image);
}

void CDialog::OnPaint()
{
    Default();
}

void CDialog::paintEvent(QPaintEvent* event)
{
    // The surface is the client area's; a title bar of the program's own paints itself above it.
    // Without a bar the window is the client area: no region arithmetic on every tick's paint.
    const QRegion region =
        m_clientOrigin.isNull() ? event->region() : event->region().translated(-m_clientOrigin) & ClientRect();
    // Set first: a surface made here needs no paint of its own after this one.
    m_surface.BeginPaint();
    EnsureSurface();
    // Only the window's own invalid areas need the handler. A control repainting itself (a
    // button pressed, a focus change) or pictures drawn outside paint handling only need the
    // surface shown; running the handler for them would draw the whole window again.
    if (m_surface.HandlerNeeded(region)) {
        OnPaint();
        m_surface.HandlerDone();
    }
    m_surface.EndPaint(region);
    QPainter painter(this);
    if (!m_clientOrigin.isNull())
        painter.translate(m_clientOrigin);
    m_surface.Show(painter, region);
}

} // namespace fw
