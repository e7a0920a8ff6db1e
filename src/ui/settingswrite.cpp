// SPDX-License-Identifier: MIT
#include "ui/settingswrite.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>

namespace {

// How long a busy write keeps being retried before the last busy result is handed back as it
// stands.
constexpr std::chrono::milliseconds kPatience{2000};
constexpr std::chrono::milliseconds kRetryInterval{50};

} // namespace

ProfileWriteResult WriteSettingWhenFree(const std::function<ProfileWriteResult()>& write)
{
    // The deadline is fixed once, before the first try, so slow writes count against the same two
    // seconds.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    for (;;) {
        ProfileWriteResult result = write();
        // A result that is not busy returns at once, success or failure; past the deadline the
        // last busy result is returned.
        if (!result.busy || std::chrono::steady_clock::now() >= deadline)
            return result;
        QEventLoop pause;
        QTimer::singleShot(kRetryInterval, &pause, &QEventLoop::quit);
        pause.exec(QEventLoop::ExcludeUserInputEvents);
    }
}
