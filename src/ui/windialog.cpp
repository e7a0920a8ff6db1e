// SPDX-License-Identifier: MIT
#include "ui/windialog.h"

#include "ui/soundeffect.h"
#include "ui/templatecontrols.h"

using namespace fw;

const DlgTemplate& CWinDialog::DialogTemplate()
{
    static const DlgTemplate t{
        .id = IDD_WINDIALOG, .caption = "Phew!!!", .cx = 155, .cy = 76,
        .controls = {
            ctl::CloseButton(59, 55, 39),
            ctl::Icon("IDI_WIN", 8, 9),
            ctl::Label("Congratulations.  You guessed the code and defused the bomb!", 43, 10, 101, 28),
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
