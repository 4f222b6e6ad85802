/*
 * Converts the settings file's integers and booleans from and to text. ParseSettingsInteger alone
 * judges what is a number; the two readers build on it, so text it refuses gives the caller's
 * default.
 */
#include "profiles/SettingsValues.h"

namespace tesselvar {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> ParseSettingsInteger(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    bool hex = false;
    // Tested before the blanks are skipped, so " 0x10" is refused while " $10" reads as 16. "0x"
    // alone is too short for this branch and fails as decimal at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        hex = true;
        text.remove_prefix(2);
    } else {
        while (!text.empty() && text.front() == ' ')
            text.remove_prefix(1);
        if (!text.empty() && text.front() == '$') {
            hex = true;
            text.remove_prefix(1);
        }
    }

    if (hex) {
        if (text.empty())
            return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : text) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Checked after each digit, so the 64-bit value cannot overflow however long the text
            // is. FFFFFFFF passes and becomes -1 below.
            if (value > 0xFFFFFFFFu)
                return std::nullopt;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }

    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // The magnitude is checked before the sign is applied, so -2147483647 is the lowest number
        // accepted.
        if (value > 2147483647)
            return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t ReadSettingsInteger(std::string_view text, std::int32_t defaultValue)
{
    return ParseSettingsInteger(text).value_or(defaultValue);
}

bool ReadSettingsBoolean(std::string_view text, bool defaultValue)
{
    // An accepted number other than 0 is true, so "-1" is; "yes" gives the default.
    return ReadSettingsInteger(text, defaultValue ? 1 : 0) != 0;
}

std::string SettingsIntegerText(std::int32_t value) { return std::to_string(value); }

std::string SettingsBooleanText(bool value) { return value ? "1" : "0"; }

}  // namespace tesselvar
