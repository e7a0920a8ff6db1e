// SPDX-License-Identifier: MIT
#include "ui/aboutdialog.h"

#include "ui/templatecontrols.h"

using namespace fw;
using ctl::kText;

namespace {

constexpr const char* kTitleBlock =
    "Codefuse v. 1.00 for Windows 3.1\n"
    "\n"
    "Copyright (c) 2026\n"
    "The Codefuse developers.\n"
    "MIT License.";

// The licence in brief; the LICENSE file holds its full text.
constexpr const char* kTerms =
    "Free under the MIT License: use, copy, change and sell it as you like, keeping this "
    "notice. It comes with no warranty of any kind.";

// A made-up workshop in a made-up town.
constexpr const char* kAddress =
    "The Codefuse Team\n"
    "The Slow Match Workshop\n"
    "7 Tinderbox Lane\n"
    "Emberfield, Nowhereshire";

} // namespace

const DlgTemplate& CAboutDialog::DialogTemplate()
{
    static const DlgTemplate t{
        .id = IDD_ABOUTDIALOG, .caption = "About Codefuse", .cx = 182, .cy = 167,
        .controls = {
            {IDOK, ControlClass::Button, "&Close", 64, 149, 40, 14,
             WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP, {}},
            {IDC_STATIC, ControlClass::Static, kTitleBlock, 5, 7, 104, 55, kText, {}},
            {IDC_STATIC, ControlClass::Static, kAddress, 5, 108, 146, 34, kText, {}},
            {IDC_STATIC, ControlClass::Static, kTerms, 5, 69, 171, 31, kText, {}},
            {IDC_STATIC, ControlClass::Static, "IDI_LOSE", 131, 7, 18, 20, WS_CHILD | WS_VISIBLE | SS_ICON, {}},
        }};
    return t;
}

CAboutDialog::CAboutDialog(QWidget* pParent)
    : CDialog(DialogTemplate(), pParent)
{
}
