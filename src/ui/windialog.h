// SPDX-License-Identifier: MIT
#pragma once

// "Phew!!!": the code was found and the bomb defused. Plays "win.wav" as it opens.

#include "framework/dialog.h"

inline constexpr int IDD_WINDIALOG = 151;

class CWinDialog : public fw::CDialog {
public:
    explicit CWinDialog(QWidget* pParent = nullptr);

    static const fw::DlgTemplate& DialogTemplate();

protected:
    bool OnInitDialog() override;
};
