// SPDX-License-Identifier: MIT
#pragma once

// Program-wide setup of the framework: scale, style, font, dialog colours.
//
// Scale: every window is drawn at a whole number k of device pixels per logical pixel, so a
// dialog unit is 2k device pixels and every art pixel a k x k block. k is the whole number
// nearest to the scale the desktop asks for (halves up, never below 1), whichever way it asks:
// QT_SCALE_FACTOR, QT_SCREEN_SCALE_FACTORS, the screen's DPI, a Wayland output's scale, or
// their product. CODEFUSE_SCALE=1|2|3 sets k itself, on every platform and output (on a 2x
// Wayland output CODEFUSE_SCALE=1 draws one device pixel per art pixel). Call
// prepareApplication() before the QApplication is created, since Qt reads its settings only
// then; setupApplication() applies the scale to every screen before the first window.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QtGlobal>

namespace fw {

void prepareApplication();

// The scale every window is drawn at for a desktop factor, unless CODEFUSE_SCALE sets it: the
// nearest whole number, halves up, at least 1 (1.25 -> 1, 1.5 -> 2, 3 -> 3).
int wholeScale(qreal desktopFactor);
// CODEFUSE_SCALE when it holds 1, 2 or 3; else 0.
int forcedScale();

// Style, font and colours for the running QApplication. Idempotent; every CDialog calls it, so
// a program or test that forgets it still gets the same look.
void setupApplication();

// The one font of every dialog: fixed family and pixel size, so texts fit their boxes on every
// machine and screenshots match. It stands in for the 10-point system font the layouts were
// made for (about 7 pixels average width, 16 pixels per line).
QFont dialogFont();

// Background and text colour of every dialog and message box; set once at start-up.
void SetDialogBkColor(const QColor& background = QColor(192, 192, 192),
                      const QColor& text = QColor(0, 0, 0));
QColor dialogBkColor();
QColor dialogTextColor();
// pal with the dialog colours for the window and the controls drawn on it.
QPalette dialogPalette(QPalette pal);

// The program's name as message boxes and captions show it: the application name the program
// sets at start-up, programBaseName(), so a symlink or another argv[0] changes nothing.
QString applicationName();
// The base name of the program's own file (fw::programPath()), without its extension.
QString programBaseName();

// The most Qt's pixmap cache may hold, in KiB.
inline constexpr int kPixmapCacheKiB = 1024;

} // namespace fw
