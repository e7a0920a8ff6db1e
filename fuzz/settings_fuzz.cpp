// SPDX-License-Identifier: MIT
// The settings store against arbitrary files (fuzzinput.h has the layout of an input). A size
// byte with its three high bits set puts a comment line before the file's bytes that brings
// the file to within 64 bytes either side of the size limit, so small inputs reach the limit
// too (and only one input in eight pays for a large file). For every input the store must read
// values in range that follow the digits-only rule, and a write must change only that one
// line, read back as written, change nothing when repeated and leave no temporary file behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzzinput.h"
#include "settings/gamesettings.h"
#include "settings/inisection.h"
#include "settings/profile.h"

namespace fs = std::filesystem;
using namespace fuzz;

namespace {

using Getter = std::int16_t (CGameSettings::*)() const;
using Setter = ProfileWriteResult (CGameSettings::*)(std::int16_t) const;

// The accessors of kRules, in its order.
struct Accessors {
    Getter get;
    Setter set;
};

const Accessors kAccessors[] = {
    {&CGameSettings::GetNumberOfGuesses, &CGameSettings::SetNumberOfGuesses},
    {&CGameSettings::GetDuplicates, &CGameSettings::SetDuplicates},
    {&CGameSettings::GetSoundEffects, &CGameSettings::SetSoundEffects},
    {&CGameSettings::GetTimeLimit, &CGameSettings::SetTimeLimit},
    {&CGameSettings::GetPegSymbols, &CGameSettings::SetPegSymbols},
};
static_assert(sizeof kAccessors / sizeof kAccessors[0] == kRuleCount);

std::string Slurp(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The game's section's value of key as the store reads it (empty when there is none), cut to
// what CIniSection judges.
std::string StoredText(std::string_view key)
{
    std::string_view value;
    if (!PeekProfileString(kSection, key, value))
        return {};
    return std::string(value.substr(0, CIniSection::kMaxValueLength));
}

void CheckReads(bool fileUsable)
{
    for (std::size_t i = 0; i < kRuleCount; ++i) {
        const SettingRule& s = kRules[i];
        const std::string text = StoredText(s.key);
        if (!fileUsable)
            Check(text.empty(), "an unusable file gave a value", s.key);
        const std::int16_t got = (theSettings.*kAccessors[i].get)();
        Check(got == Expected(s, text), "getter differs from the digits-only rule", s.key);
        if (s.low <= s.high)
            Check(got >= s.low && got <= s.high, "getter out of range", s.key);
    }
    // Other sections and keys: anything may come back, but nothing may break.
    for (const std::string_view section : kOtherSections) {
        std::string_view v;
        Check(fileUsable || !PeekProfileString(section, "TimeLimit", v),
              "an unusable file gave a value in another section", section);
    }
}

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
    const auto input = Decode(data, size);
    if (!input)
        return 0;
    const SettingRule& setting = kRules[input->rule];
    const Accessors& accessors = kAccessors[input->rule];
    std::string before(input->text);
    if ((input->size & 0xE0) == 0xE0) {
        const std::size_t target = kMaxProfileFileSize - 64 + 4 * (input->size & 0x1F);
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
    const bool hadKey = PeekProfileString(kSection, setting.key, oldValue);

    const ProfileWriteResult result = (theSettings.*accessors.set)(input->value);
    const std::string after = Slurp(g_ini);
    const std::string written = Decimal(input->value);

    if (!result.ok) {
        // Only a file too large for the store, or one a write would make too large, is refused.
        Check(before.size() + written.size() + 64 > kMaxProfileFileSize, "write refused", result.message());
        Check(after == before, "a refused write changed the file");
    } else {
        Check(usable, "a file over the limit was rewritten");
        Check(StoredText(setting.key) == written, "read after write", written);
        Check((theSettings.*accessors.get)() == Expected(setting, written), "getter after write");
        CheckOneLineChanged(before, after, hadKey, setting.key);

        // The same value again changes nothing.
        const ProfileWriteResult again = (theSettings.*accessors.set)(input->value);
        Check(again.ok, "the same write failed the second time", again.message());
        Check(Slurp(g_ini) == after, "writing the same value changed the file");
    }

    for (const auto& entry : fs::directory_iterator(g_config))
        Check(entry.path() == g_ini, "a file left beside the settings", entry.path().string());
    return 0;
}
