// SPDX-License-Identifier: MIT
#pragma once

// CPuzzleApp: the application object. Sets the dialog colours and runs the game window as the
// program's one modal window; the program ends when that window has ended.

#include "framework/dialog.h"

class CPuzzleApp {
public:
    // Runs the game window to its end. Always false: there is no message loop of our own to run.
    bool InitInstance();

    // F1 in any of the program's dialogs: the help index, asked for by the game window.
    void ShowHelpIndex();

    // The game window during its modal run; nullptr before and after.
    fw::CWnd* m_pMainWnd = nullptr;
};
