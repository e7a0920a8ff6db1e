// SPDX-License-Identifier: MIT
#include "framework/controls.h"

#include <QMouseEvent>
#include <QPainter>

namespace fw {

void CCheckBox::nextCheckState()
{
    // The indeterminate state counts as unchecked: a click on it checks the box.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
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

void CIconStatic::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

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
