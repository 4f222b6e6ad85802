/*
 * Pins down how the text of a setting becomes a number or a yes/no value, and how these are
 * written back. ParseSettingsInteger gives no value for a text it refuses; the two Read functions
 * then return the caller's default. The tables list accepted and refused texts side by side, so a
 * change to the grammar shows up as a single named text.
 */
#include "profiles/SettingsValues.h"

#include <gtest/gtest.h>

#include <optional>

using tesselvar::ParseSettingsInteger;

namespace {

TEST(SettingsInteger, AcceptedTexts)
{
    // Hexadecimal texts cover all 32 bits and wrap into the signed range: $80000000 is -2147483648
    // and $FFFFFFFF is -1. Leading zeros do not count towards the length. The lowest value is
    // spelt -2147483647 - 1 because 2147483648 does not fit a 32-bit int literal.
    struct Case {
        const char* text;
        std::int32_t value;
    } const cases[] = {
        {"32", 32},
        {"+32", 32},
        {"-32", -32},
        {"0", 0},
        {"+0", 0},
        {"-0", 0},
        {"000", 0},
        {"0032", 32},
        {"2147483647", 2147483647},
        {"-2147483647", -2147483647},
        {"00000000002147483647", 2147483647},
        {"   32", 32},
        {"0x20", 32},
        {"0X20", 32},
        {"$20", 32},
        {"$0", 0},
        {"0x0", 0},
        {"$ff", 255},
        {"$Ff", 255},
        {"  $20", 32},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"0xFFFFFFFF", -1},
        {"$0000000000FFFFFFFF", -1},
        {"0x00000020", 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseSettingsInteger(c.text), std::optional<std::int32_t>(c.value)) << '"' << c.text << '"';
}

TEST(SettingsInteger, RefusedTexts)
{
    // Decimal stops at 2147483647 either side of zero, so "-2147483648" is refused although
    // $80000000 gives that value. The twenty nines exceed even 64 bits, so an overflow while
    // adding digits must be noticed too.
    const char* const cases[] = {
        "",    // empty
        "0x",  // too short to be hexadecimal, not decimal
        "0X",
        "$",  // no digits
        "+",
        "-",
        "32px",  // any other character
        "3 2",
        "32.0",
        "32 ",   // a blank after the digits
        "- 32",  // a blank after the sign
        "+$20",  // a sign before "$"
        "-$20",
        "$-20",
        "0x-20",
        "$ 20",
        "0x 20",
        " 0x20",  // "0x" is only recognised at the very start
        "$$20",
        "0x$20",
        "$G",
        "\t32",        // only code 32 counts as a leading blank
        "2147483648",  // out of range
        "-2147483648",
        "99999999999999999999",
        "$100000000",
        "0x1FFFFFFFF",
        "true",
        "false",
        "00x20",
    };
    for (const char* text : cases)
        EXPECT_EQ(ParseSettingsInteger(text), std::nullopt) << '"' << text << '"';
}

TEST(SettingsInteger, RefusedTextGivesTheDefault)
{
    EXPECT_EQ(tesselvar::ReadSettingsInteger("32px", 32), 32);
    EXPECT_EQ(tesselvar::ReadSettingsInteger("", 4), 4);
    // An accepted text wins over the default.
    EXPECT_EQ(tesselvar::ReadSettingsInteger("7", 4), 7);
}

TEST(SettingsBoolean, ReadsAsIntegerNotZero)
{
    // For accepted numbers the default is the opposite of the expected value, so returning the
    // default by mistake would fail. Words are not numbers: "false" with default true stays true,
    // and "true" with default false stays false.
    struct Case {
        const char* text;
        bool defaultValue;
        bool value;
    } const cases[] = {
        {"0", true, false},  {"+0", true, false},    {"-0", true, false},        {"000", true, false},
        {"$0", true, false}, {"0x0", true, false},   {"1", false, true},         {"2", false, true},
        {"-1", false, true}, {"", true, true},       {"", false, false},         {"false", true, true},
        {"no", true, true},  {"true", false, false}, {"$FFFFFFFF", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tesselvar::ReadSettingsBoolean(c.text, c.defaultValue), c.value)
            << '"' << c.text << "\" default " << c.defaultValue;
}

// Numbers are written in plain decimal with no plus sign, and booleans as 1 or 0, the forms that
// ReadSettingsBoolean takes as integers.
TEST(SettingsValues, WriteForms)
{
    EXPECT_EQ(tesselvar::SettingsIntegerText(32), "32");
    EXPECT_EQ(tesselvar::SettingsIntegerText(0), "0");
    EXPECT_EQ(tesselvar::SettingsIntegerText(-7), "-7");
    EXPECT_EQ(tesselvar::SettingsIntegerText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(tesselvar::SettingsBooleanText(true), "1");
    EXPECT_EQ(tesselvar::SettingsBooleanText(false), "0");
}

}  // namespace
