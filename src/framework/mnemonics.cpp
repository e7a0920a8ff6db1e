// SPDX-License-Identifier: MIT
#include "framework/mnemonics.h"

#include <QKeySequence>

namespace fw {

QString withoutMnemonic(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The '&' is skipped and the next character kept as it is: "&&" gives "&", "&File" gives
        // "File"; a trailing '&' stays.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) {
            ++i;
        }
        out += text[i];
    }
    return out;
}

bool templateHasMnemonic(const DlgTemplate& tmpl, int key)
{
    for (const DlgControl& c : tmpl.controls) {
        // An icon's text names its resource.
        if (c.kind == ControlClass::Static && (c.style & SS_TYPEMASK) == SS_ICON)
            continue;
        // Empty when the text marks no letter; otherwise its first key is the marked letter, and
        // only that key is compared, whatever modifier the sequence holds.
        const QKeySequence mnemonic = QKeySequence::mnemonic(QString::fromStdString(c.text));
        if (!mnemonic.isEmpty() && mnemonic[0].key() == key)
            return true;
    }
    return false;
}

} // namespace fw
