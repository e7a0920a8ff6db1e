// SPDX-License-Identifier: MIT
#include "framework/controls.h"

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
    // The inside as the style lays it out: under the caption's line and within the frame's
    // lines. The style draws nothing there at any whole scale, so nothing need be drawn to find
    // it (drawing the box to find its clear pixels cost a third of a million instructions).
    ensurePolished();
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect inside =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, this) & rect();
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
