// SPDX-License-Identifier: MIT
#include "ui/maintemplate.h"

#include "ui/templatecontrols.h"

#include <stdexcept>
#include <string>

namespace mainwnd {
namespace {

using namespace fw;
using ctl::Anchor;
using ctl::kChild;
using ctl::Label;

// Every frame (Control Panel, Time, Scoreboard) has the shared IDC_STATIC id and no tab stop, so
// nothing can address or focus it by id.
DlgControl groupBox(const char* text, int x, int y, int cx, int cy)
{
    return {IDC_STATIC, ControlClass::Button, text, x, y, cx, cy, kChild | BS_GROUPBOX, {}};
}

// Every command button is 46 x 12 units with a tab stop; kind picks the plain or the default push
// button, and only New Game gets the default.
DlgControl command(int id, const char* text, int x, int y, Style kind)
{
    return {id, ControlClass::Button, text, x, y, 46, 12, kChild | kind | WS_TABSTOP, {}};
}

// The control of an id, by the rules of its family.
DlgControl control(int id)
{
    // The six command buttons, the two headers and the two scoreboard texts each have their own
    // place; any other id falls through to the families tested by range below.
    switch (id) {
    case IDC_DIFFICULTY: return command(id, "&Difficulty...", 128, 162, BS_PUSHBUTTON);
    case IDC_SETTINGS: return command(id, "&Settings...", 188, 162, BS_PUSHBUTTON);
    case IDC_ABOUT: return command(id, "&About...", 128, 178, BS_PUSHBUTTON);
    case IDC_HELP: return command(id, "&Help", 188, 178, BS_PUSHBUTTON);
    case IDC_NEWGAME: return command(id, "&New Game", 128, 194, BS_DEFPUSHBUTTON);
    case IDC_EXIT: return command(id, "E&xit", 188, 194, BS_PUSHBUTTON);
    case kExactHeaderAnchor: return Anchor(id, 84, 19, 10, 10);
    case kColorOnlyHeaderAnchor: return Anchor(id, 98, 19, 10, 10);
    case kGamesPlayedText: return Anchor(id, 195, 122, 25, 10);
    case kGamesWonText: return Anchor(id, 195, 134, 37, 10);
    default: break;
    }
    // Colour button c stands at x = 13 + 16c, y 188, and its caption "IDB_<c>" is the base name of
    // its pictures; for example id 1094 gives c = 2, x 45, caption "IDB_2".
    if (id >= kColorButton && id < kColorButton + kColorCount) {
        const int c = id - kColorButton;
        return {id, ControlClass::Button, "IDB_" + std::to_string(c), 13 + 16 * c, 188, 10, 10,
                kChild | BS_OWNERDRAW, {}};
    }
    // Hole offsets split into row and column: id 1016 is offset 11, so r = 2, k = 3, at x 25 + 39
    // = 64, y 37 + 24 = 61.
    if (id >= kPegAnchor && id < kPegAnchor + kRowCount * kHolesPerRow) {
        const int r = (id - kPegAnchor) / kHolesPerRow, k = (id - kPegAnchor) % kHolesPerRow;
        return Anchor(id, 25 + 13 * k, 37 + 12 * r, 6, 8);
    }
    // The feedback counts share each row's y with its pegs; exact counts sit at x 84, colour-only
    // counts at x 99.
    if (id >= kExactAnchor && id < kExactAnchor + kRowCount)
        return Anchor(id, 84, 37 + 12 * (id - kExactAnchor), 6, 8);
    if (id >= kColorOnlyAnchor && id < kColorOnlyAnchor + kRowCount)
        return Anchor(id, 99, 37 + 12 * (id - kColorOnlyAnchor), 6, 8);
    // The row number shows r + 1 right-aligned, two units lower than the row's pegs.
    if (id >= kRowNumber && id < kRowNumber + kRowCount) {
        const int r = id - kRowNumber;
        return {id, ControlClass::Static, std::to_string(r + 1), 9, 39 + 12 * r, 9, 8,
                kChild | SS_RIGHT | WS_GROUP, {}};
    }
    // Clock digits are 10 units wide and stand 13 apart; colons are 4 wide.
    static constexpr int kCurrentX[] = {136, 149, 162, 169, 182, 195, 202, 215};
    // Positions 2 and 5 are the colons; for example i = 3 is the first minute digit at x 169.
    if (id >= kCurrentClockAnchor && id < kCurrentClockAnchor + 8) {
        const int i = id - kCurrentClockAnchor;
        return Anchor(id, kCurrentX[i], 33, (i == 2 || i == 5) ? 4 : 10, 19);
    }
    // The remaining clock reuses the first five x positions of the current clock, 39 units lower,
    // with its one colon at position 2.
    if (id >= kRemainingClockAnchor && id < kRemainingClockAnchor + 5) {
        const int i = id - kRemainingClockAnchor;
        return Anchor(id, kCurrentX[i], 72, i == 2 ? 4 : 10, 19);
    }
    // An id outside every family is a mistake in build, and it throws on the first call of
    // MainDialogTemplate.
    throw std::logic_error("no control " + std::to_string(id) + " in the game window");
}

// Both ends are included: first = 1092, last = 1095 adds four controls.
void addRange(std::vector<DlgControl>& out, int first, int last)
{
    for (int id = first; id <= last; ++id)
        out.push_back(control(id));
}

// The controls stand in the template in the order they are pushed here, which is not id order.
DlgTemplate build()
{
    DlgTemplate t;
    t.id = IDD_MAINDIALOG;
    t.caption = "Codefuse";
    t.x = 0;
    t.y = 0;
    t.cx = 243;
    t.cy = 212;
    t.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME | DS_SETFONT;

    auto& c = t.controls;
    // The ids 5, 6, 3, 4, 2 and 1 are Difficulty, Settings, About, Help, New Game and Exit.
    for (int id : {5, 6, 3, 4, 2, 1})
        c.push_back(control(id));
    // Only colour buttons 1 to 4 come here; 1096 and 1097 follow the clocks.
    addRange(c, 1092, 1095);
    // The holes of row 1 come first, then those of rows 6, 5, 4, 3 and 2.
    for (int first : {1005, 1025, 1021, 1017, 1013, 1009})
        addRange(c, first, first + 3);
    c.push_back(groupBox("Control Panel", 5, 7, 110, 198));
    for (int id : {1080, 1071, 1084, 1083, 1085, 1082})
        c.push_back(control(id));
    // These are the two headers and the exact counts of rows 1 to 3.
    addRange(c, 1066, 1070);
    for (int id : {1081, 1072, 1073})
        c.push_back(control(id));
    addRange(c, 2000, 2005);
    addRange(c, 1053, 1060);
    c.push_back(groupBox("Time", 123, 7, 115, 97));
    c.push_back(Label("Current:", 131, 22, 28, 8));
    c.push_back(Label("Remaining:", 131, 60, 63, 8));
    addRange(c, 1061, 1065);
    addRange(c, 1096, 1097);
    c.push_back(groupBox("Scoreboard", 123, 109, 115, 40));
    c.push_back(Label("Games Played:", 131, 122, 54, 9));
    c.push_back(Label("Games Won:", 131, 134, 54, 9));
    addRange(c, 1098, 1099);
    // Rows 7 to 12 come last, each with its pegs, feedback anchors and number.
    for (int r = 6; r < kRowCount; ++r) {
        // Each later row adds its four holes, then its colour-only count, its exact count and its
        // number.
        addRange(c, kPegAnchor + 4 * r, kPegAnchor + 4 * r + 3);
        c.push_back(control(kColorOnlyAnchor + r));
        c.push_back(control(kExactAnchor + r));
        c.push_back(control(kRowNumber + r));
    }
    return t;
}

} // namespace

const fw::DlgTemplate& MainDialogTemplate()
{
    // The template is built once, on the first call, and every later call returns the same object.
    static const fw::DlgTemplate t = build();
    return t;
}

} // namespace mainwnd
