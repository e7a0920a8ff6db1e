// SPDX-License-Identifier: MIT
#include "framework/controls.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>

namespace fw {

void CCheckBox::nextCheckState()
{
    // The indeterminate state counts as unchecked: a click on it checks the box.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

void CGroupBox::resizeEvent(QResizeEvent* event)
{
    QGroupBox::resizeEvent(event);
    UpdateMask();
}

void CGroupBox::changeEvent(QEvent* event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateMask();
}

bool CGroupBox::event(QEvent* event)
{
    const bool result = QGroupBox::event(event);
    // On another screen the frame may fall on other device pixels.
    if (event->type() == QEvent::ScreenChangeInternal)
        UpdateMask();
    return result;
}

void CGroupBox::UpdateMask()
{
    // Drawn as paintEvent draws it, in device pixels, onto a clear image: the mask leaves out the
    // largest clear rectangle around the centre, in whole logical pixels. The image is read a
    // scan line at a time; reading pixel by pixel cost more than the rest of the start-up.
    ensurePolished();
    if (width() < 3 || height() < 3) {
        clearMask();
        return;
    }
    const int scale = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
    QImage drawn(size() * scale, QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(scale);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    }
    // Premultiplied, a clear pixel is all zero bits: a run of them compares equal to zeros.
    const auto line = [&drawn](int y) { return reinterpret_cast<const QRgb*>(drawn.constScanLine(y)); };
    const std::vector<QRgb> zeros(static_cast<std::size_t>(drawn.width()), 0);
    const auto rowClear = [&line, &zeros](int y, int from, int to) {
        return std::memcmp(line(y) + from, zeros.data(), std::size_t(to - from + 1) * sizeof(QRgb)) == 0;
    };
    const int w = drawn.width(), h = drawn.height();
    const int cx = w / 2, cy = h / 2;
    const QRgb* centre = line(cy);
    if (qAlpha(centre[cx]) != 0) {
        clearMask();
        return;
    }
    // The clear run of the centre row, then the clear rows above and below it across that run
    // (below the title and the frame's top line wherever they reach down).
    int left = cx, right = cx;
    while (left > 0 && qAlpha(centre[left - 1]) == 0)
        --left;
    while (right < w - 1 && qAlpha(centre[right + 1]) == 0)
        ++right;
    int top = cy, bottom = cy;
    while (top > 0 && rowClear(top - 1, left, right))
        --top;
    while (bottom < h - 1 && rowClear(bottom + 1, left, right))
        ++bottom;
    // The logical pixels wholly inside.
    const auto up = [scale](int v) { return (v + scale - 1) / scale; };
    const QRect inside(QPoint(up(left), up(top)), QPoint((right + 1) / scale - 1, (bottom + 1) / scale - 1));
    const QRegion mask = QRegion(rect()) - inside;
    if (inside.isEmpty() || mask.isEmpty())
        clearMask();
    else
        setMask(mask);
}

COwnerDrawButton::COwnerDrawButton(QWidget* parent) : QAbstractButton(parent) {}

void COwnerDrawButton::SetDrawItem(DrawItemFn fn)
{
    m_drawItem = std::move(fn);
    update();
}

void COwnerDrawButton::DrawItem(QPainter& painter, const QRect& rect, const DrawItemState& state)
{
    if (m_drawItem)
        m_drawItem(painter, rect, state);
}

void COwnerDrawButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItemState state;
    state.selected = isDown();
    state.focus = hasFocus();
    state.disabled = !isEnabled();
    DrawItem(painter, rect(), state);
}

void COwnerDrawButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    emit doubleClicked();
}

CIconStatic::CIconStatic(const QIcon& icon, QWidget* parent) : QWidget(parent), m_icon(icon) {}

void CIconStatic::paintEvent(QPaintEvent*)
{
    if (m_icon.isNull())
        return;
    // The 32 x 32 art itself, enlarged by the painter in whole blocks at scale 2 or 3.
    const QPixmap pixmap = m_icon.pixmap(QSize(32, 32), 1.0);
    QPainter painter(this);
    painter.drawPixmap(QRect(0, 0, 32, 32), pixmap);
}

} // namespace fw
