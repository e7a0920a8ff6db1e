// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>

#include <QIcon>

// The program icon (the burst stick) at every size a desktop shows a window's icon at, so a
// task bar or a title bar picks a drawing made for its size instead of a scaled one.
QIcon ProgramIcon();

// One size of the window icon compiled in (tools/iconset writes the table): size x size pixels
// in the window system's own ARGB32 (not premultiplied), rows top-down.
struct WindowIconSize {
    int size;
    const std::uint32_t* pixels;
};
extern const WindowIconSize kWindowIconSizes[];
extern const std::size_t kWindowIconSizeCount;
