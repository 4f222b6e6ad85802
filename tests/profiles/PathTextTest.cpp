#include "profiles/PathText.h"

#include <gtest/gtest.h>

#include <string>

namespace tesselvar {
namespace {

using namespace std::string_literals;

TEST(PathText, TrimsCodesUpTo32AtBothEndsOnly)
{
    const struct {
        std::string text, path;
    } cases[] = {
        {"C:\\Games\\Victoria", "C:\\Games\\Victoria"},
        {"  C:\\Games  ", "C:\\Games"},
        {"\t\r\n\x01\x1F C:\\A B\t\x7F\x1F", "C:\\A B\t\x7F"},  // inner blanks and code 127 stay
        {"\0\0C:\\x\0"s, "C:\\x"},
        {"\xA0"
         "C:\\x\xE9",
         "\xA0"
         "C:\\x\xE9"},  // codes above 127 are not blanks
        {" \x20\x1F\t", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PathFromText(c.text), c.path) << c.text;
}

TEST(PathText, CutsTo255AfterTrimming)
{
    const std::string long300(300, 'a');
    EXPECT_EQ(PathFromText(long300), std::string(255, 'a'));
    EXPECT_EQ(PathFromText("   " + std::string(255, 'b') + "   "), std::string(255, 'b'));
    // The cut comes after trimming, so a blank at the cut point stays.
    EXPECT_EQ(PathFromText(std::string(254, 'c') + " d"), std::string(254, 'c') + " ");
}

}  // namespace
}  // namespace tesselvar
