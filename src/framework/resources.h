// SPDX-License-Identifier: MIT
#pragma once

// The program's pictures, addressed as resources always were: by integer id or by name.

#include <cstddef>
#include <cstdint>

#include <QIcon>
#include <QImage>
#include <QString>

namespace fw {

// The format bitmaps come in, which is also the format of the windows' drawing surfaces.
inline constexpr QImage::Format kPictureFormat = QImage::Format_RGB32;

// A bitmap at its own pixel size, or a null image when no bitmap has that id or name. Decoded
// once and shared: the call is cheap after the first.
QImage LoadBitmap(int id);
QImage LoadBitmap(const QString& name);

// A bitmap compiled into the program as pixels: height rows of width kPictureFormat words,
// top-down. Found by id (name null) or by name.
struct CompiledBitmap {
    int id;
    const char* name;
    int width;
    int height;
    const std::uint32_t* pixels;
};

// LoadBitmap takes the pixels of a bitmap listed here as they stand: no file is found and
// nothing is decoded. The list holds every bitmap the program has: while it is in use, an id or
// name it lacks is missing, with no resource looked for (a bitmap button asks for focus and
// disabled pictures that most buttons lack). Call before the first LoadBitmap; the list must
// last as long as the program.
void UseCompiledBitmaps(const CompiledBitmap* list, std::size_t count);

// An icon (32 x 32, transparent background), or a null icon when none has that id or name.
// Decoded once as well.
QIcon LoadIcon(int id);
QIcon LoadIcon(const QString& name);

} // namespace fw
