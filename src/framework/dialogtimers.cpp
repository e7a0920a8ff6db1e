// SPDX-License-Identifier: MIT
// A dialog's timers, delivered to OnTimer.
#include "framework/dialog.h"

#include <QTimer>

namespace fw {

int CDialog::SetTimer(int id, int milliseconds)
{
    if (id == 0 || milliseconds < 0)
        return 0;
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        // Delivered through the event queue, like any other message: a handler that runs a
        // modal loop (the loss dialog opened on a tick) then still gets the later ticks, which a
        // timer never delivers while its own signal is being handled.
        connect(
            timer, &QTimer::timeout, this,
            [this, id, t = timer] {
                const auto it = m_timers.find(id);
                if (it != m_timers.end() && it->second == t && t->isActive())
                    OnTimer(id);
            },
            Qt::QueuedConnection);
    }
    timer->start(milliseconds);
    return id;
}

bool CDialog::KillTimer(int id)
{
    const auto it = m_timers.find(id);
    if (it == m_timers.end())
        return false;
    // OnTimer may kill its own timer: stop it now, delete it once its signal has returned.
    it->second->stop();
    it->second->deleteLater();
    m_timers.erase(it);
    return true;
}

void CDialog::OnTimer(int) {}

} // namespace fw
