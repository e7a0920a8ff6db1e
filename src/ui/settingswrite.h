// SPDX-License-Identifier: MIT
#pragma once

// A settings write from a dialog's OK: while another program holds the settings lock, the
// write is tried again for about two seconds before it is given up as failed. Meanwhile the
// windows' timers and painting go on (the game clock keeps ticking); mouse and keyboard input
// waits, so the dialog that asked cannot be confirmed a second time.

#include <functional>

#include "settings/profile.h"

ProfileWriteResult WriteSettingWhenFree(const std::function<ProfileWriteResult()>& write);
