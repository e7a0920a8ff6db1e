// SPDX-License-Identifier: MIT
#pragma once

// CBitmapButton: gives an owner-drawn button of a dialog template its pictures. The control's
// caption names them: caption + "U" (up, required), "D" (down), "F" (focus), "X" (disabled).
// Only the picture is drawn: no focus rectangle, no caption, no border.

#include <QImage>
#include <QPointer>

#include "framework/controls.h"

namespace fw {

class CDialog;

class CBitmapButton {
public:
    // Button states, numbered as a button reports them.
    static constexpr unsigned kStatePushed = 0x0004;
    static constexpr unsigned kStateFocus = 0x0008;

    CBitmapButton() = default;
    ~CBitmapButton();
    CBitmapButton(const CBitmapButton&) = delete;
    CBitmapButton& operator=(const CBitmapButton&) = delete;

    // Takes over the owner-drawn control id of parent and loads its pictures. False when there
    // is no such control or no up picture; the control then keeps its template size.
    bool AutoLoad(int id, CDialog* parent);
    // Replaces the pictures with the named ones (an empty name leaves that slot empty) and
    // redraws the control; the control keeps its size. False when the up picture is missing.
    bool LoadBitmaps(const QString& up, const QString& down = {}, const QString& focus = {},
                     const QString& disabled = {});

    // The control, once attached.
    COwnerDrawButton* Button() const { return m_button; }
    // kStatePushed and kStateFocus as they apply now; 0 while no control is attached.
    unsigned GetState() const;

    void DrawItem(QPainter& painter, const QRect& rect, const DrawItemState& state) const;

    const QImage& UpPicture() const { return m_bitmap; }
    const QImage& DownPicture() const;

private:
    QPointer<COwnerDrawButton> m_button;
    QImage m_bitmap;                  // up
    // Down: loaded when the button is first drawn pressed (most are not before the player's
    // first move, and a window of such buttons starts with none of their down pictures made).
    mutable QImage m_bitmapSel;
    mutable QString m_bitmapSelName;  // the down picture's name until it is loaded
    QImage m_bitmapFocus;             // focus
    QImage m_bitmapDisabled;          // disabled
};

} // namespace fw
