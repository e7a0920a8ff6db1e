// SPDX-License-Identifier: MIT
#include "ui/windialog.h"

#include "ui/soundeffect.h"

using namespace fw;

const DlgTemplate& CWinDialog::DialogTemplate()
{
    static const DlgTemplate t{
        .id = IDD_WINDIALOG, .caption = "Phew!!!", .cx = 155, .cy = 76,
        .controls = {
            {IDOK, ControlClass::Button, "&Close", 59, 55, 39, 14,
             WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, {}},
            {IDC_STATIC, ControlClass::Static, "IDI_WIN", 8, 9, 18, 20, WS_CHILD | WS_VISIBLE | SS_ICON, {}},
            {IDC_STATIC, ControlClass::Static, "Congratulations.  You guessed the code and defused the bomb!",
             43, 10, 101, 28, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP, {}},
        }};
    return t;
}

CWinDialog::CWinDialog(QWidget* pParent)
    : CDialog(DialogTemplate(), pParent)
{
}

bool CWinDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Runs before the first show, so the sound starts as the box appears.
    PlaySoundEffect("win.wav");
    return true;
}
