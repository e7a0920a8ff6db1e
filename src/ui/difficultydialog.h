// SPDX-License-Identifier: MIT
#pragma once

// Maximum guesses, time limit and repeated colours. Shows the stored settings and writes all
// three on OK; Cancel, Escape and closing the window write nothing.

#include "framework/announcer.h"
#include "framework/dialog.h"

#include <cstdint>

inline constexpr int IDD_DIFFICULTY = 153;
inline constexpr int IDC_GUESSES = 1100;
inline constexpr int IDC_DUPLICATES = 1101;
inline constexpr int IDC_TIMELIMIT = 1102;
inline constexpr int IDC_EASIEST = 1103;

class CDifficultyDialog : public fw::CDialog {
public:
    explicit CDifficultyDialog(QWidget* pParent = nullptr);

    static const fw::DlgTemplate& DialogTemplate();

    std::int16_t m_nGuessesIndex;     // combo 1100: guesses - 1
    std::int16_t m_bAllowDuplicates;  // check box 1101: 0, 1 or 2
    std::int16_t m_nTimeLimitIndex;   // combo 1102: minutes - 1

protected:
    bool OnInitDialog() override;
    void DoDataExchange(fw::CDataExchange* pDX) override;
    void OnOK() override;

    void OnEasiest();

private:
    // Speaks each list's new value, and what Easiest chose.
    fw::CAnnouncer m_announcer{this};
};
