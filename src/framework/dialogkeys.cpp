// SPDX-License-Identifier: MIT
// The dialog manager's keys: Enter, Escape, and mnemonics without Alt on buttons.
#include "framework/dialog.h"

#include "framework/mnemonics.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace fw {

void CDialog::keyPressEvent(QKeyEvent* event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!plain)
            break;
        // Enter is the command of the focused push button, else of the default one.
        int id = m_defId ? m_defId : IDOK;
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
            for (const auto& [controlId, w] : m_controls.byId) {
                if (w == focused)
                    id = controlId;
            }
        }
        if (QWidget* target = GetDlgItem(id); target && !target->isEnabled())
            return;
        OnCommand(id, BN_CLICKED);
        return;
    }
    case Qt::Key_Escape:
        if (!plain)
            break;
        OnCommand(IDCANCEL, BN_CLICKED);
        return;
    default:
        // On a button or check box, which take no text, a mnemonic letter needs no Alt.
        if (plain && qobject_cast<QAbstractButton*>(focusWidget()) && templateHasMnemonic(m_template, event->key())) {
            QKeyEvent alt(QEvent::KeyPress, event->key(), Qt::AltModifier, event->text(),
                          event->isAutoRepeat());
            QApplication::sendEvent(focusWidget(), &alt);
            return;
        }
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace fw
