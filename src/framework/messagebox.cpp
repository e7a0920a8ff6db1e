// SPDX-License-Identifier: MIT
#include "framework/messagebox.h"

#include "framework/application.h"
#include "framework/dialogtemplate.h"
#include "framework/opendialogs.h"
#include "framework/titlebar.h"

#include <QMessageBox>

#include <vector>

namespace fw {
namespace {

// Empty unless a test has set it; while empty, every box runs its own modal loop below.
MessageBoxAnswerer s_answerer;

} // namespace

void setMessageBoxAnswerer(MessageBoxAnswerer answerer) { s_answerer = std::move(answerer); }

int AfxMessageBox(const QString& text, unsigned flags)
{
    setupApplication();
    QMessageBox box(topmostWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(applicationName());
    box.setText(text);
    box.setFont(dialogFont());

    QPalette pal = dialogPalette(box.palette());
    pal.setColor(QPalette::Text, dialogTextColor());
    box.setPalette(pal);

    // A box gets an icon only when its icon bits equal one of these four values; any other value,
    // including 0, shows no icon.
    switch (flags & MB_ICONMASK) {
    case MB_ICONSTOP: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
    }

    struct Choice { QMessageBox::StandardButton button; int id; };
    std::vector<Choice> choices;
    // Any type other than MB_OKCANCEL or MB_YESNO, MB_OK included, gives a single OK button.
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: choices = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}}; break;
    case MB_YESNO: choices = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}}; break;
    default: choices = {{QMessageBox::Ok, IDOK}}; break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // The first choice, OK or Yes, is the default button.
    box.setDefaultButton(choices.front().button);
    // Only a single-button box names its escape button here; Escape in a two-button box is left to
    // QMessageBox.
    if (choices.size() == 1)
        box.setEscapeButton(choices.front().button);

    // The box lays itself out in its contents rectangle: its own title bar goes above that.
    if (const int top = addOwnTitleBar(&box)) {
        QMargins margins = box.contentsMargins();
        margins.setTop(margins.top() + top);
        box.setContentsMargins(margins);
    }

    // The hook's return value is the answer as it stands, not mapped through the choices.
    if (s_answerer) {
        box.show();
        const int id = s_answerer(box);
        box.hide();
        return id;
    }
    const int answer = box.exec();
    for (const Choice& c : choices) {
        if (answer == c.button)
            return c.id;
    }
    // Reached when exec returned no listed button (the box was closed): a Yes/No box closed this
    // way gives IDCANCEL, not IDNO.
    return choices.size() == 1 ? choices.front().id : IDCANCEL;
}

} // namespace fw
