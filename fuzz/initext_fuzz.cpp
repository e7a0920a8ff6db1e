// SPDX-License-Identifier: MIT
// The INI text functions against arbitrary text, with no file in between (fuzzinput.h has the
// layout of an input; the size byte picks a second setting and another section to look at).
// For every input a setting's number must follow the digits-only rule (the getters' ranges
// are the file target's to check), a lookup in any section must give a piece of one line of
// the text, and setting the value must change only that one line, leave the other setting as
// it read, read back as written and change nothing when repeated. Each input looks at two
// settings rather than all five, so that the target stays fast enough to run ten million.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzzinput.h"
#include "settings/inisection.h"
#include "settings/initext.h"

using namespace fuzz;

namespace {

// A found value is a view into the text, within one line of it.
void CheckFound(std::string_view text, std::optional<std::string_view> value, std::string_view where)
{
    if (!value)
        return;
    Check(value->data() >= text.data() && value->data() + value->size() <= text.data() + text.size(),
          "a value outside the text", where);
    Check(!HasLineBreak(*value), "a value spread over lines", where);
}

// Reads a setting from text as CIniSection would and checks its number.
std::optional<std::string_view> ReadSetting(std::string_view text, const SettingRule& s)
{
    const auto value = FindIniValue(text, kSection, s.key);
    CheckFound(text, value, s.key);
    const std::string_view cut = value.value_or("").substr(0, CIniSection::kMaxValueLength);
    Check(CIniSection::ParseInt(cut, s.defaultValue) == DigitsOnly(cut, s.defaultValue),
          "a number differs from the digits-only rule", s.key);
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = Decode(data, size);
    if (!input)
        return 0;
    const std::string_view before = input->text;
    const SettingRule& setting = kRules[input->rule];
    const SettingRule& other = kRules[(input->rule + 1 + (input->size >> 2) % (kRuleCount - 1)) % kRuleCount];
    const std::string_view otherSection = kOtherSections[input->size % std::size(kOtherSections)];

    const bool hadKey = ReadSetting(before, setting).has_value();
    const auto otherBefore = ReadSetting(before, other);
    CheckFound(before, FindIniValue(before, otherSection, "TimeLimit"), otherSection);

    const std::string written = Decimal(input->value);
    const std::string after = WithIniValue(std::string(before), kSection, setting.key, written);
    Check(ReadSetting(after, setting) == std::optional<std::string_view>(written), "read after write", written);
    CheckOneLineChanged(before, after, hadKey, setting.key);
    Check(ReadSetting(after, other) == otherBefore, "another setting changed", other.key);
    Check(WithIniValue(after, kSection, setting.key, written) == after, "writing the same value changed the text");
    return 0;
}
