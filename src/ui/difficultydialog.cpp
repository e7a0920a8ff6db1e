// SPDX-License-Identifier: MIT
#include "ui/difficultydialog.h"

#include "framework/application.h"
#include "framework/messagebox.h"
#include "settings/gamesettings.h"
#include "ui/settingswrite.h"
#include "ui/templatecontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace fw;

namespace {

using ctl::kChild;
constexpr Style kDropList = kChild | CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// "1" .. "last": the entry at index i stands for i + 1.
std::vector<std::string> numbers(int last)
{
    std::vector<std::string> items;
    for (int n = 1; n <= last; ++n)
        items.push_back(std::to_string(n));
    return items;
}

} // namespace

const DlgTemplate& CDifficultyDialog::DialogTemplate()
{
    static const DlgTemplate t{
        .id = IDD_DIFFICULTY, .caption = "Difficulty", .cx = 122, .cy = 126,
        .controls = {
            ctl::Label("Maximum Guesses:", 7, 12, 40, 20),
            {IDC_GUESSES, ControlClass::ComboBox, "", 57, 12, 27, 50, kDropList, numbers(12)},
            ctl::Label("Time Limit:", 7, 34, 39, 12),
            {IDC_TIMELIMIT, ControlClass::ComboBox, "", 57, 34, 27, 52, kDropList, numbers(15)},
            ctl::Label("minutes", 90, 34, 29, 10),
            {IDC_DUPLICATES, ControlClass::Button, "Allow duplicate colors in code", 7, 53, 111, 12,
             kChild | BS_AUTOCHECKBOX | WS_TABSTOP, {}},
            {IDC_EASIEST, ControlClass::Button, "&Easiest", 6, 76, 36, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP, {}},
            {IDOK, ControlClass::Button, "OK", 27, 107, 29, 12, kChild | BS_DEFPUSHBUTTON | WS_TABSTOP, {}},
            {IDCANCEL, ControlClass::Button, "Cancel", 62, 107, 35, 12, kChild | BS_PUSHBUTTON | WS_TABSTOP, {}},
        }};
    return t;
}

CDifficultyDialog::CDifficultyDialog(QWidget* pParent)
    : CDialog(DialogTemplate(), pParent)
    , m_nGuessesIndex(static_cast<std::int16_t>(theSettings.GetNumberOfGuesses() - 1))
    , m_bAllowDuplicates(theSettings.GetDuplicates())
    , m_nTimeLimitIndex(static_cast<std::int16_t>(theSettings.GetTimeLimit() - 1))
{
    BindCommand(IDC_EASIEST, [this] { OnEasiest(); });
}

void CDifficultyDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBIndex(pDX, IDC_GUESSES, m_nGuessesIndex);
    DDX_Check(pDX, IDC_DUPLICATES, m_bAllowDuplicates);
    DDX_CBIndex(pDX, IDC_TIMELIMIT, m_nTimeLimitIndex);
}

bool CDifficultyDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    // After the stored values are shown, so only the player's changes are spoken.
    for (int id : {IDC_GUESSES, IDC_TIMELIMIT})
        m_announcer.FollowValue(GetDlgItemAs<QComboBox>(id));
    return true;
}

void CDifficultyDialog::OnEasiest()
{
    // Only the controls change: OK makes it stick, Cancel forgets it.
    for (int id : {IDC_GUESSES, IDC_TIMELIMIT}) {
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            combo->setCurrentIndex(combo->count() - 1);
    }
    if (auto* box = GetDlgItemAs<QCheckBox>(IDC_DUPLICATES))
        box->setCheckState(Qt::Unchecked);
    // All three, changed or not, so the player hears what Easiest means.
    for (int id : {IDC_GUESSES, IDC_TIMELIMIT}) {
        if (auto* combo = GetDlgItemAs<QComboBox>(id))
            m_announcer.Announce(QStringLiteral("%1: %2").arg(fw::AccessibleLabelOf(combo), combo->currentText()));
    }
    if (auto* box = GetDlgItemAs<QCheckBox>(IDC_DUPLICATES))
        m_announcer.Announce(QStringLiteral("%1: not checked").arg(fw::AccessibleLabelOf(box)));
}

void CDifficultyDialog::OnOK()
{
    CDialog::OnOK();
    const std::function<ProfileWriteResult()> writes[] = {
        [this] { return theSettings.SetNumberOfGuesses(static_cast<std::int16_t>(m_nGuessesIndex + 1)); },
        // Only a plain tick allows repeats; an undecided box counts as no.
        [this] { return theSettings.SetDuplicates(m_bAllowDuplicates == 1 ? 1 : 0); },
        [this] { return theSettings.SetTimeLimit(static_cast<std::int16_t>(m_nTimeLimitIndex + 1)); },
    };
    // One warning is enough: the writes share a file, so they fail for the same reason. A lock
    // held for two seconds is not let go for the next write either.
    std::optional<ProfileWriteResult> failed;
    for (const auto& write : writes) {
        const ProfileWriteResult result = WriteSettingWhenFree(write);
        if (!result.ok && !failed)
            failed = result;
        if (result.busy)
            break;
    }
    if (failed)
        AfxMessageBox(QString::fromStdString(failed->message()), MB_OK | MB_ICONEXCLAMATION);
}
