// SPDX-License-Identifier: MIT
#pragma once

// A second process that holds the settings lock (an exclusive flock on the settings folder)
// until released, as another copy of the game or a backup tool would.

#include <filesystem>

#include <sys/types.h>

namespace testsupport {

class SettingsLockHolder {
public:
    // Returns once the other process holds the lock, or has failed to take it (see locked()).
    explicit SettingsLockHolder(const std::filesystem::path& settingsFolder);
    ~SettingsLockHolder();
    SettingsLockHolder(const SettingsLockHolder&) = delete;
    SettingsLockHolder& operator=(const SettingsLockHolder&) = delete;

    bool locked() const { return m_locked; }
    // Ends the other process, and with it the lock.
    void release();

private:
    pid_t m_pid = -1;
    int m_release = -1;
    bool m_locked = false;
};

} // namespace testsupport
