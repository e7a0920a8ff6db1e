// SPDX-License-Identifier: MIT
#include "ui/puzzleapp.h"

#include <QColor>

#include "framework/application.h"
#include "framework/services.h"
#include "ui/compiledart.h"
#include "ui/maindialog.h"

bool CPuzzleApp::InitInstance()
{
    // The colours are set before the game window or any other dialog is created.
    fw::SetDialogBkColor(QColor(192, 192, 192), QColor(0, 0, 0));
    fw::UseCompiledBitmaps(kCompiledArt, kCompiledArtCount);
    {
        CMainDialog dialog;
        // The pointer is set only while DoModal runs, so ShowHelpIndex does nothing before or
        // after it.
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }
    return false;
}

void CPuzzleApp::ShowHelpIndex()
{
    if (m_pMainWnd)
        m_pMainWnd->WinHelp(0, fw::HELP_INDEX);
}
