// SPDX-License-Identifier: MIT
#pragma once

// The sound effects switch, and the peg symbols switch for players who cannot tell the colours
// apart. OK writes the sound box's state as it stands, and the symbols box's only when it
// differs from what is stored; Cancel writes nothing.

#include "framework/dialog.h"

#include <cstdint>

inline constexpr int IDD_SETTINGS = 156;
inline constexpr int IDC_SOUNDEFFECTS = 1111;
inline constexpr int IDC_PEGSYMBOLS = 1112;

class CSettingsDialog : public fw::CDialog {
public:
    explicit CSettingsDialog(QWidget* pParent = nullptr);

    static const fw::DlgTemplate& DialogTemplate();

    std::int16_t m_bSoundEffects;  // check box 1111: 0, 1 or 2
    std::int16_t m_bPegSymbols;    // check box 1112: 0 or 1

protected:
    void DoDataExchange(fw::CDataExchange* pDX) override;
    void OnOK() override;
};
