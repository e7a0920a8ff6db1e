// SPDX-License-Identifier: MIT
#pragma once

// Program-wide setup of the framework: scale, style, font, dialog colours.
//
// Scale: every window is drawn at a whole-number scale of 1, 2 or 3 device pixels per logical
// pixel, so a dialog unit is 2 x scale device pixels and every art pixel a scale x scale block.
// By default the scale is the screen's device pixel ratio rounded to the nearest whole number.
// CODEFUSE_SCALE=1|2|3 in the environment forces a scale whatever the screen reports (it sets
// QT_SCALE_FACTOR and turns off the screen-derived factor). Call prepareApplication() before the
// QApplication is created, since Qt reads these settings only then.

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

namespace fw {

void prepareApplication();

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
