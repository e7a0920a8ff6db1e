// SPDX-License-Identifier: MIT
#include "framework/announcer.h"

#include <QAccessible>
#include <QComboBox>
#include <QTimer>
#include <QWidget>

#include "framework/accessibleitem.h"

namespace fw {

CAnnouncer::CAnnouncer(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_bar(new CAccessibleItem(QAccessible::StatusBar, QString(), window))
{
    // Inside the window, a notification is spoken after the window's name and texts.
    m_bar->SetTopLevel();
}

void CAnnouncer::Announce(const QString& message)
{
    if (message.isEmpty() || m_pending.contains(message))
        return;
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &CAnnouncer::Flush);
    m_pending.append(message);
}

QString CAnnouncer::LastMessage() const
{
    return m_pending.isEmpty() ? m_last : m_pending.join(QLatin1Char(' '));
}

void CAnnouncer::Flush()
{
    if (m_pending.isEmpty())
        return;
    m_last = m_pending.join(QLatin1Char(' '));
    m_pending.clear();
    // A new object each time: a screen reader may hold the old one's name in its cache.
    if (m_current)
        m_current->Withdraw();
    m_current = new CAccessibleItem(QAccessible::Notification, m_last, m_bar);
    m_current->AnnounceCreated();
    QAccessibleEvent shown(m_current, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

void CAnnouncer::FollowValue(QComboBox* list)
{
    if (!list)
        return;
    connect(list, &QComboBox::currentIndexChanged, this, [this, list](int index) {
        if (index >= 0)
            Announce(QStringLiteral("%1: %2").arg(AccessibleLabelOf(list), list->currentText()));
    });
}

QString AccessibleLabelOf(QWidget* control)
{
    QAccessibleInterface* iface = control ? QAccessible::queryAccessibleInterface(control) : nullptr;
    if (!iface)
        return {};
    QString label;
    const auto labels = iface->relations(QAccessible::Label);
    label = labels.isEmpty() ? iface->text(QAccessible::Name) : labels.first().first->text(QAccessible::Name);
    label = label.trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return label;
}

} // namespace fw
