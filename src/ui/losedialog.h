// SPDX-License-Identifier: MIT
#pragma once

// "Bang!!!": the game is lost. Shows the secret code as four pegs and plays "lose.wav".

#include "framework/dialog.h"
#include "game/gamestate.h"

#include <array>
#include <cstdint>

inline constexpr int IDD_LOSEDIALOG = 150;

class CLoseDialog : public fw::CDialog {
public:
    // Copies the four colours: the game starts a new code while this box may still repaint.
    // timeUp: lost on time, which screen readers are told (the box looks the same).
    explicit CLoseDialog(const std::int16_t* code, QWidget* pParent = nullptr, bool timeUp = false);

    static const fw::DlgTemplate& DialogTemplate();
    const std::array<std::int16_t, kHolesPerRow>& Code() const { return m_code; }

protected:
    bool OnInitDialog() override;
    void OnPaint() override;

private:
    std::array<std::int16_t, kHolesPerRow> m_code{};
};
