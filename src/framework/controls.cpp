// SPDX-License-Identifier: MIT
#include "framework/controls.h"

#include <algorithm>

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

void CGroupBox::UpdateMask()
{
    // Drawn as paintEvent draws it, onto a clear image: the mask leaves out the largest clear
    // rectangle around the centre, and only when all of it is clear.
    ensurePolished();
    QImage drawn(size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        QStyleOptionGroupBox option;
        initStyleOption(&option);
        style()->drawComplexControl(QStyle::CC_GroupBox, &option, &painter, this);
    }
    const auto clear = [&drawn](int x, int y) { return qAlpha(drawn.pixel(x, y)) == 0; };
    const int cx = width() / 2, cy = height() / 2;
    if (width() < 3 || height() < 3 || !clear(cx, cy)) {
        clearMask();
        return;
    }
    // The clear rows around the centre, below the title and the frame's top line wherever they
    // reach down; then the clear columns within those rows.
    int left = cx, right = cx;
    while (left > 0 && clear(left - 1, cy))
        --left;
    while (right < width() - 1 && clear(right + 1, cy))
        ++right;
    int top = 0, bottom = height() - 1;
    for (int x = left; x <= right; ++x) {
        int y = cy;
        while (y > top && clear(x, y - 1))
            --y;
        top = std::max(top, y);
        y = cy;
        while (y < bottom && clear(x, y + 1))
            ++y;
        bottom = std::min(bottom, y);
    }
    for (int y = top; y <= bottom; ++y) {
        int x = cx;
        while (x > left && clear(x - 1, y))
            --x;
        left = std::max(left, x);
        x = cx;
        while (x < right && clear(x + 1, y))
            ++x;
        right = std::min(right, x);
    }
    const QRect inside(QPoint(left, top), QPoint(right, bottom));
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!clear(x, y)) {
                clearMask();
                return;
            }
        }
    }
    const QRegion mask = QRegion(rect()) - inside;
    if (mask.isEmpty())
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
