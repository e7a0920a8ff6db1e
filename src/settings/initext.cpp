// SPDX-License-Identifier: MIT
#include "settings/initext.h"

#include <cstddef>

namespace {

// The byte-order mark some editors put at the start of a UTF-8 file. The classic profile
// functions skipped it, so the first section header is still found behind it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i]))
            return false;
    }
    return true;
}

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

Span Trim(std::string_view text, Span s)
{
    while (s.begin < s.end && IsBlank(text[s.begin]))
        ++s.begin;
    while (s.end > s.begin && IsBlank(text[s.end - 1]))
        --s.end;
    return s;
}

// One line of the file: its text without the line ending, and where the next line begins.
struct Line {
    Span text;
    std::size_t next = 0;
};

Line LineAt(std::string_view text, std::size_t pos)
{
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    std::size_t next = end;
    if (next < text.size()) {
        next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
    }
    return {{pos, end}, next};
}

// The section name of a "[name]" line, or nullopt for any other line.
std::optional<std::string_view> SectionHeader(std::string_view text, Span line)
{
    const Span s = Trim(text, line);
    if (s.begin == s.end || text[s.begin] != '[')
        return std::nullopt;
    const std::string_view rest = text.substr(s.begin + 1, s.end - s.begin - 1);
    const auto close = rest.find(']');
    const std::string_view inner = rest.substr(0, close); // an unclosed header runs to the end
    const Span name = Trim(inner, {0, inner.size()});
    return inner.substr(name.begin, name.end - name.begin);
}

bool IsComment(std::string_view text, Span line)
{
    const Span s = Trim(text, line);
    return s.begin < s.end && text[s.begin] == ';';
}

// A "key = value" line: the trimmed key and the trimmed raw value (quotes still on).
struct Entry {
    Span key;
    Span value;
    std::size_t afterEquals = 0;
};

std::optional<Entry> EntryOf(std::string_view text, Span line)
{
    if (IsComment(text, line))
        return std::nullopt;
    const std::size_t eq = text.substr(line.begin, line.end - line.begin).find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    const std::size_t at = line.begin + eq;
    return Entry{Trim(text, {line.begin, at}), Trim(text, {at + 1, line.end}), at + 1};
}

std::string_view View(std::string_view text, Span s) { return text.substr(s.begin, s.end - s.begin); }

// Where the INI text begins: behind the byte-order mark, when there is one.
std::size_t BodyStart(std::string_view text) { return text.starts_with(kUtf8Bom) ? kUtf8Bom.size() : 0; }

// Where a key sits in the text: the first section of that name, the first key of that name
// in it, or where either would have to be added.
struct Location {
    bool sectionFound = false;
    std::size_t sectionContentEnd = 0; // just after the last non-blank line of the section
    bool sectionEndsWithoutEol = false;
    std::optional<Entry> entry;
};

Location Locate(std::string_view text, std::string_view section, std::string_view key)
{
    Location loc;
    bool inSection = false;
    for (std::size_t pos = BodyStart(text); pos < text.size();) {
        const Line line = LineAt(text, pos);
        pos = line.next;
        if (const auto header = SectionHeader(text, line.text)) {
            if (inSection)
                break; // only the first section of the name counts
            if (SameName(*header, section)) {
                inSection = true;
                loc.sectionFound = true;
                loc.sectionContentEnd = line.next;
                loc.sectionEndsWithoutEol = line.next == line.text.end;
            }
            continue;
        }
        if (!inSection)
            continue;
        const Span trimmed = Trim(text, line.text);
        if (trimmed.begin != trimmed.end) {
            loc.sectionContentEnd = line.next;
            loc.sectionEndsWithoutEol = line.next == line.text.end;
        }
        if (const auto entry = EntryOf(text, line.text); entry && SameName(View(text, entry->key), key)) {
            loc.entry = entry;
            break;
        }
    }
    return loc;
}

// The file's own line ending, taken from its first line; LF for a file without one.
std::string LineEnding(std::string_view text)
{
    const auto at = text.find_first_of("\r\n");
    if (at == std::string_view::npos || text[at] == '\n')
        return "\n";
    return (at + 1 < text.size() && text[at + 1] == '\n') ? "\r\n" : "\r";
}

} // namespace

std::optional<std::string_view> FindIniValue(std::string_view text, std::string_view section, std::string_view key)
{
    const Location loc = Locate(text, section, key);
    if (!loc.entry)
        return std::nullopt;
    std::string_view value = View(text, loc.entry->value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::string WithIniValue(std::string text, std::string_view section, std::string_view key, std::string_view value)
{
    const Location loc = Locate(text, section, key);
    const std::string eol = LineEnding(text);
    if (loc.entry) {
        // An empty value is replaced together with any blanks that stood for it.
        Span old = loc.entry->value;
        if (old.begin == old.end) {
            old.begin = loc.entry->afterEquals;
            old.end = LineAt(text, loc.entry->afterEquals).text.end;
        }
        text.replace(old.begin, old.end - old.begin, value);
        return text;
    }
    std::string entry;
    entry.append(key).append("=").append(value).append(eol);
    if (loc.sectionFound) {
        text.insert(loc.sectionContentEnd, (loc.sectionEndsWithoutEol ? eol : std::string()) + entry);
        return text;
    }
    if (text.size() > BodyStart(text) && text.back() != '\n' && text.back() != '\r')
        text += eol;
    text.append("[").append(section).append("]").append(eol).append(entry);
    return text;
}
