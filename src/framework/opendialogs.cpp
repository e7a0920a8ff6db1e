// SPDX-License-Identifier: MIT
#include "framework/opendialogs.h"

#include <algorithm>
#include <vector>

namespace fw {
namespace {

std::vector<QWidget*>& openDialogs()
{
    // Made on first use and kept for the whole run, oldest dialog first, so back() is the topmost.
    static std::vector<QWidget*> dialogs;
    return dialogs;
}

} // namespace

QWidget* topmostWindow()
{
    const auto& open = openDialogs();
    return open.empty() ? nullptr : open.back();
}

void noteDialogGone(QWidget* dialog)
{
    auto& open = openDialogs();
    // Removes every copy of dialog; a pointer not in the list leaves it unchanged.
    open.erase(std::remove(open.begin(), open.end(), dialog), open.end());
}

void noteDialogShown(QWidget* dialog)
{
    // Removing first keeps each dialog listed once, so a dialog shown again moves to the end and
    // becomes the topmost.
    noteDialogGone(dialog);
    openDialogs().push_back(dialog);
}

} // namespace fw
