// SPDX-License-Identifier: MIT
#pragma once

#include <QIcon>

// The program icon (the burst stick) at every size a desktop shows a window's icon at, so a
// task bar or a title bar picks a drawing made for its size instead of a scaled one.
QIcon ProgramIcon();
