// SPDX-License-Identifier: MIT
#pragma once

// Dialog templates as plain data: the window and its controls in template order, positions and
// sizes in dialog units. The style bits keep their classic names and values so the tables read
// like the resource scripts they replace; only the bits the builder looks at change anything.

#include <cstdint>
#include <string>
#include <vector>

namespace fw {

using Style = std::uint32_t;

// Window styles.
inline constexpr Style WS_POPUP = 0x80000000;
inline constexpr Style WS_CHILD = 0x40000000;
inline constexpr Style WS_VISIBLE = 0x10000000;
inline constexpr Style WS_DISABLED = 0x08000000;
inline constexpr Style WS_BORDER = 0x00800000;
inline constexpr Style WS_DLGFRAME = 0x00400000;
inline constexpr Style WS_CAPTION = WS_BORDER | WS_DLGFRAME;
inline constexpr Style WS_VSCROLL = 0x00200000;
inline constexpr Style WS_SYSMENU = 0x00080000;
inline constexpr Style WS_GROUP = 0x00020000;
inline constexpr Style WS_TABSTOP = 0x00010000;
inline constexpr Style WS_MINIMIZEBOX = 0x00020000; // shares its bit with WS_GROUP: windows vs. controls
inline constexpr Style WS_MAXIMIZEBOX = 0x00010000; // shares its bit with WS_TABSTOP

// Dialog styles.
inline constexpr Style DS_SETFONT = 0x0040;
inline constexpr Style DS_MODALFRAME = 0x0080;
inline constexpr Style DS_CENTER = 0x0800;  // opens centred over its owner (see CDialog::CenterWindow)

// Button styles: the low four bits are the kind of button.
inline constexpr Style BS_PUSHBUTTON = 0x0;
inline constexpr Style BS_DEFPUSHBUTTON = 0x1;
inline constexpr Style BS_CHECKBOX = 0x2;
inline constexpr Style BS_AUTOCHECKBOX = 0x3;
inline constexpr Style BS_GROUPBOX = 0x7;
inline constexpr Style BS_OWNERDRAW = 0xB;
inline constexpr Style BS_TYPEMASK = 0xF;

// Static styles: the low four bits are the kind of static.
inline constexpr Style SS_LEFT = 0x0;
inline constexpr Style SS_CENTER = 0x1;
inline constexpr Style SS_RIGHT = 0x2;
inline constexpr Style SS_ICON = 0x3;
inline constexpr Style SS_TYPEMASK = 0xF;

// Combo box styles: every combo box is a drop-down list, its entries in template order.
inline constexpr Style CBS_DROPDOWNLIST = 0x3;

// Command ids every dialog knows.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDC_STATIC = -1;

// Button notifications.
inline constexpr int BN_CLICKED = 0;
inline constexpr int BN_DOUBLECLICKED = 5;

enum class ControlClass { Button, Static, ComboBox };

struct DlgControl {
    int id = IDC_STATIC;
    ControlClass kind = ControlClass::Static;
    std::string text;  // UTF-8; for SS_ICON the icon's resource name
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    Style style = WS_CHILD | WS_VISIBLE;
    std::vector<std::string> initItems;  // combo box entries added when the dialog initialises
};

struct DlgTemplate {
    int id = 0;
    std::string caption;
    int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
    Style style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    std::vector<DlgControl> controls;  // template order: z-order from the top, and Tab order
};

// One dialog unit is this many logical pixels in both directions; the artwork is drawn for it.
inline constexpr int kPixelsPerDialogUnit = 2;

} // namespace fw
