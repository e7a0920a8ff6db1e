// SPDX-License-Identifier: MIT
#include "ui/settingsdialog.h"

#include "framework/application.h"
#include "framework/messagebox.h"
#include "settings/gamesettings.h"
#include "ui/settingswrite.h"

#include <QString>

using namespace fw;

const DlgTemplate& CSettingsDialog::DialogTemplate()
{
    constexpr Style kControl = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    // This static template is built once and then shared by every Settings dialog.
    static const DlgTemplate t{
        .id = IDD_SETTINGS, .caption = "Settings", .cx = 95, .cy = 74,
        .controls = {
            {IDC_SOUNDEFFECTS, ControlClass::Button, "&Sound Effects", 9, 15, 58, 12, kControl | BS_AUTOCHECKBOX, {}},
            {IDC_PEGSYMBOLS, ControlClass::Button, "Peg s&ymbols", 9, 31, 58, 12, kControl | BS_AUTOCHECKBOX, {}},
            {IDOK, ControlClass::Button, "OK", 8, 54, 30, 12, kControl | BS_DEFPUSHBUTTON, {}},
            {IDCANCEL, ControlClass::Button, "Cancel", 51, 54, 37, 12, kControl | BS_PUSHBUTTON, {}},
        }};
    return t;
}

// A stored non-zero peg symbols value starts the box checked as 1, while the sound value is kept
// as it is stored.
CSettingsDialog::CSettingsDialog(QWidget* pParent)
    : CDialog(DialogTemplate(), pParent)
    , m_bSoundEffects(theSettings.GetSoundEffects())
    , m_bPegSymbols(theSettings.GetPegSymbols() != 0 ? 1 : 0)
{
}

void CSettingsDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // DDX_Check moves each box's state between its control and the member, in the direction pDX
    // gives.
    DDX_Check(pDX, IDC_SOUNDEFFECTS, m_bSoundEffects);
    DDX_Check(pDX, IDC_PEGSYMBOLS, m_bPegSymbols);
}

void CSettingsDialog::OnOK()
{
    // The base OnOK runs before the writes, and the writes below read the members as it leaves
    // them.
    CDialog::OnOK();
    // The box's state goes back as it stands, the undecided state 2 included.
    ProfileWriteResult result =
        WriteSettingWhenFree([this] { return theSettings.SetSoundEffects(m_bSoundEffects); });
    // Written only when changed, so a player who never touches the box keeps the file as it was.
    const bool symbols = m_bPegSymbols != 0;
    // The symbols setting is written only if the sound write succeeded; otherwise the first
    // failure's message stands and the second write is not tried.
    if (result.ok && symbols != (theSettings.GetPegSymbols() != 0))
        result = WriteSettingWhenFree([symbols] { return theSettings.SetPegSymbols(symbols ? 1 : 0); });
    // At most one message box appears: it shows the message of whichever write failed.
    if (!result.ok)
        AfxMessageBox(QString::fromStdString(result.message()), MB_OK | MB_ICONEXCLAMATION);
}
