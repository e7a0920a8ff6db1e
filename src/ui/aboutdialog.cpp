// SPDX-License-Identifier: MIT
#include "ui/aboutdialog.h"

#include "ui/templatecontrols.h"

using namespace fw;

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
    // Built once on the first call, and the same object is returned after that. The labels stack
    // as title (y 7), terms (y 69) and address (y 108), with the close button below them at y 149
    // and the icon beside the title.
    static const DlgTemplate t{
        .id = IDD_ABOUTDIALOG, .caption = "About Codefuse", .cx = 182, .cy = 167,
        .controls = {
            ctl::CloseButton(64, 149, 40),
            ctl::Label(kTitleBlock, 5, 7, 104, 55),
            ctl::Label(kAddress, 5, 108, 146, 34),
            ctl::Label(kTerms, 5, 69, 171, 31),
            ctl::Icon("IDI_LOSE", 131, 7),
        }};
    return t;
}

// All of the dialog's content comes from the shared template; the constructor adds nothing of its
// own.
CAboutDialog::CAboutDialog(QWidget* pParent)
    : CDialog(DialogTemplate(), pParent)
{
}
