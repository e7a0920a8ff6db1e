// SPDX-License-Identifier: MIT
#pragma once

// Short messages spoken by screen readers, for what changes without moving the focus. Qt has
// no announcement call, and screen readers speak a changed name only for the object with the
// focus; what they do speak at once is a notification that appears. So each message becomes a
// new notification inside a status bar (in a status bar its role is not read out), shown once
// and kept until the next message replaces it. The status bar is a top-level object of its own,
// not a child of the window: a notification inside a dialog is spoken after the dialog's name
// and every text in it. It has no area, so nothing is drawn and a review of the screen passes
// it by. Both are plain accessible objects registered here, not items of a dialog, so any
// window can announce (the help window too, from its module).

#include <QObject>
#include <QString>
#include <QStringList>

class QComboBox;
class QWidget;

namespace fw {

class CAnnouncer : public QObject {
    Q_OBJECT
public:
    // window: whose messages these are; the announcer lives and dies with it.
    explicit CAnnouncer(QWidget* window);
    ~CAnnouncer() override;

    // Messages given in one turn of the event loop are spoken together as one, in order, each
    // only once: a second notification would cut the first short. When the window is about
    // to become active again (a dialog over it has just closed), they wait for that, up to a
    // second: the screen reader speaks the window as it comes back, and would cut them short.
    void Announce(const QString& message);

    // Speaks "<label>: <value>" whenever the list's selection changes: screen readers say a
    // drop-down list's value when it gets the focus, but not as it changes.
    void FollowValue(QComboBox* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Flush();
    void Speak();

    QWidget* m_window;
    QObject* m_bar;               // stands for the status bar
    QObject* m_current = nullptr; // stands for the notification on show
    QStringList m_pending;
    bool m_waiting = false;       // for the window to become active again
};

// The label a screen reader gives a control (its label relation), without a trailing colon.
QString AccessibleLabelOf(QWidget* control);

} // namespace fw
