// SPDX-License-Identifier: MIT
#pragma once

// The program's open dialogs, oldest first. The topmost one owns new parentless dialogs and
// message boxes. Only dialogs (CDialog) are kept here.

class QWidget;

namespace fw {

// The topmost open (visible) dialog of the program, or nullptr when none is open.
QWidget* topmostWindow();

// Kept by CDialog as it is shown and hidden: the dialog becomes the topmost, or leaves the list.
void noteDialogShown(QWidget* dialog);
void noteDialogGone(QWidget* dialog);

} // namespace fw
