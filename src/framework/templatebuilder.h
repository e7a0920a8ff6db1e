// SPDX-License-Identifier: MIT
#pragma once

// Builds a dialog's controls from its template: one widget per control, in template order
// (the first on top), with the template's Tab order, visibility, enabled state and the
// mnemonics of its texts. It knows nothing of the dialog beyond the widget they belong to and
// where their clicks go.

#include "framework/dialogtemplate.h"

#include <QRect>

#include <cstddef>

#include <functional>
#include <map>
#include <vector>

class QWidget;

namespace fw {

struct BuiltControls {
    std::map<int, QWidget*> byId;  // the first control of an id; never IDC_STATIC
    std::vector<QWidget*> tabStops;  // in Tab order
    int defaultId = 0;  // the BS_DEFPUSHBUTTON's id, 0 when there is none
    // Anchors (IsAnchor): kept as their place in the template, with no widget until one is
    // asked for (BuildAnchorControl). Id -> index in the template, the first of an id.
    std::map<int, std::size_t> anchors;
    std::vector<QWidget*> made;  // by template index; nullptr for an anchor not yet made
};

// Receives a control's notification: its id and BN_CLICKED or BN_DOUBLECLICKED.
using CommandFn = std::function<void(int id, int code)>;

// Makes the template's controls as children of parent. Combo box entries are added later, by
// FillComboBoxes, when the dialog initialises.
BuiltControls BuildControls(const DlgTemplate& tmpl, QWidget* parent, const CommandFn& onCommand);

// An anchor: an empty static text with an id, which only marks where pictures are drawn. It
// draws nothing and takes no input, so it needs no widget: a board has dozens of them.
bool IsAnchor(const DlgTemplate& tmpl, std::size_t index);

// Makes the control of anchor index (a label, as any static text) when something asks for it
// as a control, stacked in its template place among the controls made, and records it in
// built.
QWidget* BuildAnchorControl(const DlgTemplate& tmpl, std::size_t index, QWidget* parent, BuiltControls& built);

// Adds each combo box's entries from the template, with nothing selected.
void FillComboBoxes(const DlgTemplate& tmpl, const std::map<int, QWidget*>& controls);

// A rectangle in dialog units, in logical pixels.
QRect dialogUnitsToPixels(int x, int y, int cx, int cy);

} // namespace fw
