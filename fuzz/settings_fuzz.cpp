// SPDX-License-Identifier: MIT
// The settings store against arbitrary files. An input is a setting to write (first byte: which
// one; next two: the value), a size byte, then the bytes of the settings file. A size byte with
// its three high bits set puts a comment line before those bytes that brings the file to within
// 64 bytes either side of the size limit, so small inputs reach the limit too (and only one
// input in eight pays for a large file). For every input the
// store must read values in range that follow the digits-only rule, and a write must change
// only that one line, read back as written, change nothing when repeated and leave no
// temporary file behind.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "settings/gamesettings.h"
#include "settings/inisection.h"
#include "settings/profile.h"

namespace fs = std::filesystem;

namespace {

using Getter = std::int16_t (CGameSettings::*)() const;
using Setter = ProfileWriteResult (CGameSettings::*)(std::int16_t) const;

struct Setting {
    const char* key;
    Getter get;
    Setter set;
    std::int16_t defaultValue;
    std::int16_t low;  // the range a getter enforces, low > high for none
    std::int16_t high;
};

const Setting kSettings[] = {
    {"NumberOfGuesses", &CGameSettings::GetNumberOfGuesses, &CGameSettings::SetNumberOfGuesses, 12, 1, 12},
    {"Duplicates", &CGameSettings::GetDuplicates, &CGameSettings::SetDuplicates, 0, 1, 0},
    {"Sound Effects", &CGameSettings::GetSoundEffects, &CGameSettings::SetSoundEffects, 0, 1, 0},
    {"TimeLimit", &CGameSettings::GetTimeLimit, &CGameSettings::SetTimeLimit, 15, 1, 15},
};

[[noreturn]] void Fail(const char* what, const std::string& detail = {})
{
    std::fprintf(stderr, "invariant broken: %s %s\n", what, detail.c_str());
    std::abort();
}

void Check(bool ok, const char* what, const std::string& detail = {})
{
    if (!ok)
        Fail(what, detail);
}

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a getter must give for the stored text: the digits-only rule, then the range.
std::int16_t Expected(const Setting& s, std::string_view text)
{
    if (text.empty())
        return s.defaultValue;
    std::uint32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return s.defaultValue;
        value = (value * 10 + static_cast<std::uint32_t>(c - '0')) % 65536;
    }
    const auto result = static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
    if (s.low <= s.high && (result < s.low || result > s.high))
        return s.defaultValue;
    return result;
}

void CheckReads(bool fileUsable)
{
    for (const Setting& s : kSettings) {
        const std::string text = CIniSection().ReadString(s.key);
        Check(text.size() <= CIniSection::kMaxValueLength, "value longer than 259", s.key);
        if (!fileUsable)
            Check(text.empty(), "an unusable file gave a value", s.key);
        const std::int16_t got = (theSettings.*s.get)();
        Check(got == Expected(s, text), "getter differs from the digits-only rule", s.key);
        if (s.low <= s.high)
            Check(got >= s.low && got <= s.high, "getter out of range", s.key);
    }
    // Other sections and keys: anything may come back, but nothing may break.
    for (const char* section : {"Other", "", "codefuse ", "Codefuse]"}) {
        const std::string v = GetProfileString(section, "TimeLimit", "-");
        Check(fileUsable || v == "-", "an unusable file gave a value in another section", section);
    }
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

fs::path g_config;
fs::path g_ini;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // On tmpfs when there is one: every input writes the file, with fsync.
    fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string scratch = (base / "codefuse-fuzz-XXXXXX").string();
    if (!::mkdtemp(scratch.data()))
        Fail("cannot make a scratch folder");
    static const fs::path root = scratch;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(root, ec);
    });
    g_config = root / "config";
    fs::create_directories(g_config);
    ::setenv("XDG_CONFIG_HOME", g_config.c_str(), 1);
    g_ini = ProfileFilePath();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4)
        return 0;
    const Setting& setting = kSettings[data[0] % 4];
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(data[1] | (data[2] << 8)));
    std::string before(reinterpret_cast<const char*>(data) + 4, size - 4);
    if ((data[3] & 0xE0) == 0xE0) {
        const std::size_t target = kMaxProfileFileSize - 64 + 4 * (data[3] & 0x1F);
        if (before.size() + 2 < target)
            before.insert(0, ";" + std::string(target - before.size() - 2, '-') + "\n");
    }
    {
        std::ofstream out(g_ini, std::ios::binary | std::ios::trunc);
        out.write(before.data(), static_cast<std::streamsize>(before.size()));
    }
    Check(Slurp(g_ini) == before, "the fuzzer itself could not write the file whole");
    const bool usable = before.size() <= kMaxProfileFileSize;
    CheckReads(usable);

    std::string_view oldValue;
    const bool hadKey = PeekProfileString("Codefuse", setting.key, oldValue);

    const ProfileWriteResult result = (theSettings.*setting.set)(value);
    const std::string after = Slurp(g_ini);
    char written[16];
    std::snprintf(written, sizeof written, "%d", static_cast<int>(value));

    if (!result.ok) {
        // Only a file too large for the store, or one a write would make too large, is refused.
        Check(before.size() + std::strlen(written) + 64 > kMaxProfileFileSize, "write refused",
              result.message());
        Check(after == before, "a refused write changed the file");
    } else {
        Check(usable, "a file over the limit was rewritten");
        Check(CIniSection().ReadString(setting.key) == written, "read after write", written);
        Check((theSettings.*setting.get)() == Expected(setting, written), "getter after write");

        // Only the one line changed: what precedes and follows it is the same, byte for byte.
        std::size_t prefix = 0;
        while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < before.size() - prefix && suffix < after.size() - prefix
               && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
            ++suffix;
        const std::string_view removed = std::string_view(before).substr(prefix, before.size() - prefix - suffix);
        const std::string_view added = std::string_view(after).substr(prefix, after.size() - prefix - suffix);
        Check(!HasLineBreak(removed), "a line break was removed");
        if (hadKey)
            Check(!HasLineBreak(added), "a replaced value spread over lines");
        else
            Check(removed.empty() && added.size() <= 2 * std::strlen(setting.key) + 32, "more than one key added");

        // The same value again changes nothing.
        const ProfileWriteResult again = (theSettings.*setting.set)(value);
        Check(again.ok, "the same write failed the second time", again.message());
        Check(Slurp(g_ini) == after, "writing the same value changed the file");
    }

    for (const auto& entry : fs::directory_iterator(g_config))
        Check(entry.path() == g_ini, "a file left beside the settings", entry.path().string());
    return 0;
}
