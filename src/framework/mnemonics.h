// SPDX-License-Identifier: MIT
#pragma once

// Mnemonics: in a control's text '&' marks the next letter as its keyboard shortcut, and "&&"
// stands for '&'.

#include "framework/dialogtemplate.h"

#include <QString>

namespace fw {

// The text as shown when the mnemonic is not drawn: every marking '&' taken out.
QString withoutMnemonic(const QString& text);

// Whether key (a Qt::Key) is the mnemonic letter of a control of the template.
bool templateHasMnemonic(const DlgTemplate& tmpl, int key);

} // namespace fw
