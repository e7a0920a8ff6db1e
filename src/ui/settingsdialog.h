// SPDX-License-Identifier: MIT
#pragma once

// The sound effects switch. OK writes the box's state as it stands; Cancel writes nothing.

#include "framework/dialog.h"

#include <cstdint>

inline constexpr int IDD_SETTINGS = 156;
inline constexpr int IDC_SOUNDEFFECTS = 1111;

class CSettingsDialog : public fw::CDialog {
public:
    explicit CSettingsDialog(QWidget* pParent = nullptr);

    static const fw::DlgTemplate& DialogTemplate();

    std::int16_t m_bSoundEffects;  // check box 1111: 0, 1 or 2

protected:
    void DoDataExchange(fw::CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;
};
