// SPDX-License-Identifier: MIT
#include "ui/losedialog.h"

#include "settings/gamesettings.h"
#include "ui/boardaccessible.h"
#include "ui/maintemplate.h"
#include "ui/pictures.h"
#include "ui/soundeffect.h"
#include "ui/templatecontrols.h"

#include <QLabel>

using namespace fw;
// The answer's pegs stand on the same anchor ids as the board's first row.
using mainwnd::kPegAnchor;

namespace {

DlgControl pegAnchor(int id, int x)
{
    return ctl::Anchor(id, x, 41, 10, 10);
}

} // namespace

const DlgTemplate& CLoseDialog::DialogTemplate()
{
    static const DlgTemplate t{
        .id = IDD_LOSEDIALOG, .caption = "Bang!!!", .cx = 155, .cy = 95,
        .controls = {
            ctl::CloseButton(63, 74, 39),
            ctl::Icon("IDI_LOSE", 8, 9),
            ctl::Label("Better luck next time.  The correct answer was:", 43, 10, 101, 20),
            pegAnchor(kPegAnchor, 43),
            pegAnchor(kPegAnchor + 1, 56),
            pegAnchor(kPegAnchor + 2, 69),
            pegAnchor(kPegAnchor + 3, 82),
        }};
    return t;
}

CLoseDialog::CLoseDialog(const std::int16_t* code, QWidget* pParent, bool timeUp)
    : CDialog(DialogTemplate(), pParent)
{
    for (std::size_t i = 0; i < m_code.size(); ++i)
        m_code[i] = code[i];
    // The text's second sentence is read with the answer, so it is said once.
    for (QLabel* text : findChildren<QLabel*>()) {
        if (text->text().startsWith(QLatin1String("Better luck")))
            text->setAccessibleName(timeUp ? QStringLiteral("Time is up. Better luck next time.")
                                           : QStringLiteral("Better luck next time."));
    }
    AddAnswerItem(*this, code);
}

bool CLoseDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    PlaySoundEffect("lose.wav");
    return true;
}

void CLoseDialog::OnPaint()
{
    // Erasing wipes the pegs, so every paint draws all four again.
    Default();
    const bool symbols = theSettings.GetPegSymbols() != 0;
    for (int i = 0; i < kHolesPerRow; ++i)
        DrawBitmapAt(this, kPegAnchor + i, pictures::PegPicture(m_code[static_cast<std::size_t>(i)], symbols));
}
