// SPDX-License-Identifier: MIT
#include "settings/inisection.h"

#include <cstdio>

std::string LoadStringResource(int id)
{
    switch (id) {
    case IDS_PRODUCTNAME:
        return "Codefuse";
    default:
        return {};
    }
}

std::string CIniSection::SectionName()
{
    return LoadStringResource(IDS_PRODUCTNAME);
}

std::string_view CIniSection::PeekString(std::string_view key)
{
    std::string_view value;
    if (!PeekProfileString(SectionName(), key, value))
        return {};
    return value.substr(0, kMaxValueLength);
}

ProfileWriteResult CIniSection::WriteString(const std::string& key, const std::string& value) const
{
    return WriteProfileString(SectionName(), key, value);
}

std::int16_t CIniSection::ReadInt(const std::string& key, std::int16_t defaultValue) const
{
    return ParseInt(PeekString(key), defaultValue);
}

std::int16_t CIniSection::ParseInt(std::string_view text, std::int16_t defaultValue)
{
    if (text.empty())
        return defaultValue;
    // Reduced as we go, so any length of digits stays in range. Compared as bytes, not with
    // std::isdigit, which depends on the locale and misbehaves for bytes above 127.
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return defaultValue;
        value = (value * 10 + static_cast<std::uint32_t>(c - '0')) % 65536;
    }
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
}

ProfileWriteResult CIniSection::WriteInt(const std::string& key, std::int16_t value) const
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    return WriteString(key, text);
}
