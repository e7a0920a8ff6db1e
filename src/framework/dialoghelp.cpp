// SPDX-License-Identifier: MIT
// Help requests on behalf of a dialog, handed to the help engine.
#include "framework/dialog.h"

#include "framework/messagebox.h"
#include "framework/services.h"

#include <QGuiApplication>
#include <QWidget>

namespace fw {

void CDialog::WinHelp(unsigned long dwData, int command)
{
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    HelpEngine* engine = helpEngine();
    const bool ok = engine && engine->request(this, command, dwData);
    // Back to the normal cursor before the box, so the box is not shown busy.
    QGuiApplication::restoreOverrideCursor();
    if (!ok)
        AfxMessageBox(QStringLiteral("Failed to launch help."), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace fw
