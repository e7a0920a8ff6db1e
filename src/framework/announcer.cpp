// SPDX-License-Identifier: MIT
#include "framework/announcer.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace fw {
namespace {

// An object that screen readers see and nothing draws: a role, a name and no area.
class PlainAccessible : public QAccessibleInterface {
public:
    PlainAccessible(QObject* object, QWidget* window, QAccessible::Role role, const QString& name,
                    std::function<QAccessibleInterface*()> parent, std::function<QObject*()> child)
        : m_object(object)
        , m_window(window)
        , m_role(role)
        , m_name(name)
        , m_parent(std::move(parent))
        , m_child(std::move(child))
    {
    }

    bool isValid() const override { return m_object; }
    QObject* object() const override { return m_object; }
    QWindow* window() const override { return m_window ? m_window->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return m_parent(); }
    int childCount() const override { return m_child && m_child() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override
    {
        QObject* only = m_child ? m_child() : nullptr;
        return index == 0 && only ? QAccessible::queryAccessibleInterface(only) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && m_child && child->object() == m_child() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override { return t == QAccessible::Name ? m_name : QString(); }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override { return {}; }
    QAccessible::Role role() const override { return m_role; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        if (!m_window || !m_window->isVisible()) {
            s.invisible = true;
            s.offscreen = true;
        }
        return s;
    }

private:
    QPointer<QObject> m_object;
    QPointer<QWidget> m_window;
    QAccessible::Role m_role;
    QString m_name;
    std::function<QAccessibleInterface*()> m_parent;
    std::function<QObject*()> m_child;
};

} // namespace

CAnnouncer::CAnnouncer(QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_bar(new QObject(this))
{
    // The status bar stands beside the windows, under the application: inside a dialog, a
    // notification is spoken after the dialog's name and every text in it.
    QAccessible::registerAccessibleInterface(new PlainAccessible(
        m_bar, window, QAccessible::StatusBar, QString(),
        [] { return QAccessible::queryAccessibleInterface(QCoreApplication::instance()); },
        [this] { return m_current; }));
}

CAnnouncer::~CAnnouncer()
{
    // The objects go with this one; their interfaces go with them.
    m_current = nullptr;
}

void CAnnouncer::Announce(const QString& message)
{
    if (message.isEmpty() || m_pending.contains(message))
        return;
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, &CAnnouncer::Flush);
    m_pending.append(message);
}

namespace {

// One message of several, each a sentence of its own.
QString joined(const QStringList& messages)
{
    if (messages.size() == 1)
        return messages.first();
    QStringList sentences;
    for (const QString& m : messages)
        sentences << (m.endsWith(QLatin1Char('.')) ? m : m + QLatin1Char('.'));
    return sentences.join(QLatin1Char(' '));
}

} // namespace

void CAnnouncer::Flush()
{
    if (m_pending.isEmpty() || m_waiting)
        return;
    // The window is the one in charge again (nothing modal above it) but not yet active.
    QWidget* top = m_window->window();
    const QWidget* modal = QApplication::activeModalWidget();
    if (top->isVisible() && !top->isActiveWindow() && (!modal || modal == top)) {
        m_waiting = true;
        top->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] {
            if (m_waiting) {
                m_window->window()->removeEventFilter(this);
                Speak();
            }
        });
        return;
    }
    Speak();
}

bool CAnnouncer::eventFilter(QObject* watched, QEvent* event)
{
    if (m_waiting && watched == m_window->window() && event->type() == QEvent::WindowActivate) {
        watched->removeEventFilter(this);
        // After the window's own activation and focus have gone out.
        QTimer::singleShot(0, this, &CAnnouncer::Speak);
    }
    return QObject::eventFilter(watched, event);
}

void CAnnouncer::Speak()
{
    m_waiting = false;
    if (m_pending.isEmpty())
        return;
    const QString message = joined(m_pending);
    m_pending.clear();
    // Nobody listens: no objects for nobody.
    if (!QAccessible::isActive())
        return;
    // A new object each time: a screen reader may hold the old one's name in its cache.
    if (m_current) {
        QAccessibleEvent gone(m_current, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
        delete m_current;
    }
    m_current = new QObject(this);
    QObject* bar = m_bar;
    QAccessible::registerAccessibleInterface(new PlainAccessible(
        m_current, m_window, QAccessible::Notification, message,
        [bar] { return QAccessible::queryAccessibleInterface(bar); }, nullptr));
    QAccessibleEvent created(m_current, QAccessible::ObjectCreated);
    QAccessible::updateAccessibility(&created);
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
