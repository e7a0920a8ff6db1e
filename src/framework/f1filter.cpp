// SPDX-License-Identifier: MIT
#include "framework/f1filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "framework/dialog.h"

namespace fw {

F1Filter::F1Filter(std::function<void()> onHelp, QObject* parent)
    : QObject(parent)
    , m_onHelp(std::move(onHelp))
{
}

bool F1Filter::isProgramDialog(const QWidget* widget)
{
    if (!widget)
        return false;
    // An open drop-down list is a window of its own; it belongs to the dialog of its box.
    const QWidget* window = widget->window();
    while (window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    // The game window and every dialog of the game are CDialogs; message boxes are not, and
    // F1 never meant help in them.
    return qobject_cast<const CDialog*>(window) != nullptr;
}

bool F1Filter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1)
        return false;
    if (key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    // A key press reaches the platform window first and then the focus widget; act on the
    // widget delivery only, where we can tell which dialog it is for.
    if (!watched->isWidgetType() || !isProgramDialog(static_cast<QWidget*>(watched)))
        return false;
    if (!key->isAutoRepeat() && m_onHelp)
        m_onHelp();
    return true;
}

F1Filter* installF1Filter(std::function<void()> onHelp)
{
    auto* filter = new F1Filter(std::move(onHelp), qApp);
    qApp->installEventFilter(filter);
    return filter;
}

} // namespace fw
