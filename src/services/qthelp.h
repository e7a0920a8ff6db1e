// SPDX-License-Identifier: MIT
#pragma once

// The help service: a help window on the game's help book (a Qt help collection). Asked for
// the index it opens on the book's index, or brings itself to the front when already open;
// asked to quit it closes. The window is an ordinary top-level window of its own, so it can be
// read while the game and its dialogs go on.

#include <QPointer>
#include <QString>

#include "framework/services.h"

class HelpWindow;
class QWidget;

class QtHelpEngine : public fw::HelpEngine {
public:
    // Looks for the collection named after the program ("<name>.qhc") with fw::findDataFile
    // at the first request.
    QtHelpEngine();
    // Uses the given collection file.
    explicit QtHelpEngine(QString collectionFile);
    ~QtHelpEngine() override;

    QtHelpEngine(const QtHelpEngine&) = delete;
    QtHelpEngine& operator=(const QtHelpEngine&) = delete;

    // HELP_INDEX: shows the index; false when the help book cannot be opened. HELP_QUIT:
    // closes the help window, if any; always true. Other commands are not supported: false.
    bool request(QWidget* requester, int command, unsigned long data) override;

    // The help window while it exists.
    QWidget* window() const;

private:
    bool showIndex();

    QString m_collectionFile;
    QPointer<HelpWindow> m_window;
};
