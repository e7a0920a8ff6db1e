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
    // window: a dialog (its accessible children list the items).
    explicit CAnnouncer(QWidget* window);

    // Messages given in one turn of the event loop are spoken together as one, in order, each
    // only once: a second notification would cut the first short.
    void Announce(const QString& message);
    // What was last spoken, or is about to be.
    QString LastMessage() const;

    // Speaks "<label> <value>" whenever the list's selection changes: screen readers say the
    // value of a drop-down list on focus (with ReadableComboBoxes) but not as it changes.
    void FollowValue(QComboBox* list);

    ~CAnnouncer() override;

private:
    void Flush();

    QWidget* m_window;
    QObject* m_bar;               // stands for the status bar
    QObject* m_current = nullptr; // stands for the notification on show
    QStringList m_pending;
    QString m_last;
};

// The label a screen reader gives a control (its label relation), without a trailing colon.
QString AccessibleLabelOf(QWidget* control);

} // namespace fw
