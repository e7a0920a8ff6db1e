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

// A bitmap compiled into the program: height rows of width colour indices into a palette of
// kPictureFormat words, two a byte (the left one in the high half), each row a whole number of
// bytes, top-down. Found by id (name null) or by name.
struct CompiledBitmap {
    int id;
    const char* name;
    int width;
    int height;
    const std::uint32_t* palette;
    const std::uint8_t* indices;
};

// The bitmap's pixels in kPictureFormat.
QImage UnpackBitmap(const CompiledBitmap& bitmap);

// LoadBitmap unpacks a bitmap listed here: no file is found and no image format is read. The
// list holds every bitmap the program has: while it is in use, an id or name it lacks is
// missing, with no resource looked for (a bitmap button asks for focus and disabled pictures
// that most buttons lack). Call before the first LoadBitmap; the list must last as long as the
// program.
void UseCompiledBitmaps(const CompiledBitmap* list, std::size_t count);

// An icon (32 x 32, transparent background), or a null icon when none has that id or name.
// Decoded once as well.
QIcon LoadIcon(int id);
QIcon LoadIcon(const QString& name);

} // namespace fw
