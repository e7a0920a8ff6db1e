// SPDX-License-Identifier: MIT
#include "framework/bitmapbutton.h"

#include <QPainter>

#include "framework/dialog.h"
#include "framework/resources.h"

namespace fw {

// Unhooks the drawing lambda, which captures this, from a control that is still alive; if the
// control went first, the QPointer is already null and nothing is touched.
CBitmapButton::~CBitmapButton()
{
    // The control may outlive this object while its dialog is torn down.
    if (m_button)
        m_button->SetDrawItem(nullptr);
}

bool CBitmapButton::AutoLoad(int id, CDialog* parent)
{
    auto* button = parent ? parent->GetDlgItemAs<COwnerDrawButton>(id) : nullptr;
    if (!button)
        return false;
    // A second AutoLoad onto a different control first detaches the old one, so that one stops
    // calling into this object.
    if (m_button && m_button != button)
        m_button->SetDrawItem(nullptr);
    m_button = button;
    button->SetDrawItem([this](QPainter& painter, const QRect& rect, const DrawItemState& state) {
        DrawItem(painter, rect, state);
    });

    // The caption names the pictures: a caption of "Dice" tries "DiceU", "DiceD", "DiceF" and
    // "DiceX".
    const QString base = button->text();
    if (!LoadBitmaps(base + QLatin1Char('U'), base + QLatin1Char('D'), base + QLatin1Char('F'),
                     base + QLatin1Char('X')))
        return false;

    // Grows right and down from where the template put it.
    button->resize(m_bitmap.size());
    return true;
}

bool CBitmapButton::LoadBitmaps(const QString& up, const QString& down, const QString& focus,
                                const QString& disabled)
{
    // An empty name gives a null image without a lookup, so that slot simply stays empty.
    const auto load = [](const QString& name) { return name.isEmpty() ? QImage() : LoadBitmap(name); };
    m_bitmap = load(up);
    m_bitmapSel = QImage();
    m_bitmapSelName.clear();
    m_bitmapFocus = QImage();
    m_bitmapDisabled = QImage();
    if (!m_bitmap.isNull()) {
        // Without an up picture the others are not even tried.
        m_bitmapSelName = down;
        m_bitmapFocus = load(focus);
        m_bitmapDisabled = load(disabled);
    }
    if (m_button)
        m_button->update();
    return !m_bitmap.isNull();
}

// Loads the remembered name once and then clears it, so later calls return the stored image, even
// a null one from a failed load.
const QImage& CBitmapButton::DownPicture() const
{
    if (!m_bitmapSelName.isEmpty()) {
        m_bitmapSel = LoadBitmap(m_bitmapSelName);
        m_bitmapSelName.clear();
    }
    return m_bitmapSel;
}

unsigned CBitmapButton::GetState() const
{
    if (!m_button)
        return 0;
    unsigned state = 0;
    if (m_button->isDown())
        state |= kStatePushed;
    if (m_button->hasFocus())
        state |= kStateFocus;
    return state;
}

void CBitmapButton::DrawItem(QPainter& painter, const QRect& rect, const DrawItemState& state) const
{
    const QImage* picture = &m_bitmap;
    // Pressed wins over focus, and focus over disabled; a state without its own picture falls
    // through to the up picture. DownPicture() is called first so that m_bitmapSel is filled
    // before it is pointed at.
    if (state.selected && !DownPicture().isNull())
        picture = &m_bitmapSel;
    else if (state.focus && !m_bitmapFocus.isNull())
        picture = &m_bitmapFocus;
    else if (state.disabled && !m_bitmapDisabled.isNull())
        picture = &m_bitmapDisabled;
    if (picture->isNull())
        return;

    // One art pixel per logical pixel, so at scale 2 or 3 every art pixel is a solid block.
    const QRect source(QPoint(0, 0), rect.size().boundedTo(picture->size()));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QRect(rect.topLeft(), source.size()), *picture, source);
}

} // namespace fw
