// SPDX-License-Identifier: MIT
#pragma once

// F1 in any of the program's dialogs asks for the help index. The key is caught before the
// dialog sees it, so a dialog never reacts to F1 itself and keeps its state. A held F1 asks
// once: its auto-repeats are swallowed. With Shift, Ctrl or Alt held, F1 is left alone, and
// message boxes get no F1 handling at all.

#include <QObject>

#include <functional>

class QWidget;

namespace fw {

class F1Filter : public QObject {
    Q_OBJECT
public:
    explicit F1Filter(std::function<void()> onHelp, QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Whether a widget lies in one of the program's dialogs, where F1 means help.
    static bool isProgramDialog(const QWidget* widget);

private:
    std::function<void()> m_onHelp;
};

// Installs the filter on the application object, which owns it.
F1Filter* installF1Filter(std::function<void()> onHelp);

} // namespace fw
