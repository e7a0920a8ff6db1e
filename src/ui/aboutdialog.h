// SPDX-License-Identifier: MIT
#pragma once

// The title, version, notice, terms and address of the game.

#include "framework/dialog.h"

inline constexpr int IDD_ABOUTDIALOG = 152;

class CAboutDialog : public fw::CDialog {
public:
    explicit CAboutDialog(QWidget* pParent = nullptr);

    static const fw::DlgTemplate& DialogTemplate();
};
