// SPDX-License-Identifier: MIT
#include "framework/resources.h"

#include <QFile>

// The pictures are drawn by the build (tools/artgen) and compiled in under ":/art", with
// integer ids and string names in separate folders.

namespace fw {

namespace {

QString IdPath(const char* kind, int id, const char* suffix)
{
    return QStringLiteral(":/art/%1/id/%2.%3").arg(QLatin1String(kind)).arg(id).arg(QLatin1String(suffix));
}

// Resource names match regardless of case; a name is never a path.
QString NamePath(const char* kind, const QString& name, const char* suffix)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('.')))
        return {};
    return QStringLiteral(":/art/%1/name/%2.%3").arg(QLatin1String(kind), name.toUpper(), QLatin1String(suffix));
}

QImage ImageAt(const QString& path)
{
    return path.isEmpty() ? QImage() : QImage(path);
}

QIcon IconAt(const QString& path)
{
    if (path.isEmpty() || !QFile::exists(path))
        return {};
    return QIcon(path);
}

} // namespace

QImage LoadBitmap(int id)
{
    return ImageAt(IdPath("bitmap", id, "bmp"));
}

QImage LoadBitmap(const QString& name)
{
    return ImageAt(NamePath("bitmap", name, "bmp"));
}

QIcon LoadIcon(int id)
{
    return IconAt(IdPath("icon", id, "png"));
}

QIcon LoadIcon(const QString& name)
{
    return IconAt(NamePath("icon", name, "png"));
}

} // namespace fw
