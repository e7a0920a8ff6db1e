// SPDX-License-Identifier: MIT
#pragma once

// Message boxes: the platform's modal answer to a question or a warning.

#include <QString>

#include <functional>

class QMessageBox;

namespace fw {

// Message box flags.
inline constexpr unsigned MB_OK = 0x0000;
inline constexpr unsigned MB_OKCANCEL = 0x0001;
inline constexpr unsigned MB_YESNO = 0x0004;
inline constexpr unsigned MB_TYPEMASK = 0x000F;
inline constexpr unsigned MB_ICONHAND = 0x0010;
inline constexpr unsigned MB_ICONSTOP = MB_ICONHAND;
inline constexpr unsigned MB_ICONQUESTION = 0x0020;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x0030;
inline constexpr unsigned MB_ICONASTERISK = 0x0040;
inline constexpr unsigned MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr unsigned MB_ICONMASK = 0x00F0;

// An application-modal message box owned by the topmost open dialog, captioned with the
// program's name, in the dialog colours. Returns the id of the button that ended it
// (IDOK, IDCANCEL, IDYES, IDNO); closing it counts as Cancel, or as OK when that is its only button.
int AfxMessageBox(const QString& text, unsigned flags = MB_OK);


// Tests answer boxes through this hook instead of finding them on screen: while set, every box
// is built and shown as usual, then the hook gets it and its return value is the answer (one of
// the ids above), as though the player had pressed that button. An empty function removes it.
using MessageBoxAnswerer = std::function<int(QMessageBox& box)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);

} // namespace fw
