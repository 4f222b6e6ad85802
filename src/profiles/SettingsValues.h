// How the settings file's integer and boolean values are read and written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tesselvar {

// The integer rule: decimal with an optional sign (magnitude up to 2147483647),
// or hexadecimal after "$" or a leading "0x"/"0X" (up to FFFFFFFF, taken as a
// 32-bit two's-complement number); leading zeros and leading blanks (code 32)
// allowed, nothing else. nullopt when the text is not accepted.
std::optional<std::int32_t> ParseSettingsInteger(std::string_view text);

std::int32_t ReadSettingsInteger(std::string_view text, std::int32_t defaultValue);

// An integer with default 1 or 0; true when it is not 0.
bool ReadSettingsBoolean(std::string_view text, bool defaultValue);

// Decimal digits, a minus sign for negative values.
std::string SettingsIntegerText(std::int32_t value);

// "1" or "0".
std::string SettingsBooleanText(bool value);

}  // namespace tesselvar
