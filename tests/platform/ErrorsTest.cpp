/*
 * Pins down the exact texts users see for errors: the message for an I/O error number, the full
 * stop added for display, and the joining of a message with its detail. Tables pair each input
 * with its expected text.
 */
#include "platform/Errors.h"

#include <gtest/gtest.h>

namespace tesselvar {
namespace {

TEST(InOutErrorMessage, NamedNumbersAndTheRest)
{
    // 32 and 0 stand for numbers without a text of their own: they fall back to "I/O error" and
    // the number.
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {0, "I/O error 0"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(InOutErrorMessage(code), text) << code;
        EXPECT_EQ(InOutError(code).what(), std::string(text));
    }
}

TEST(ErrorReportText, FullStopOnlyAfterCharactersAboveTheDot)
{
    // The last character of the first line decides. "/" is 0x2F, just above "." at 0x2E, so it
    // gets a stop; ")", a blank and "." itself do not. With a second line, the stop goes before
    // the line break.
    const std::pair<const char*, const char*> cases[] = {
        {"File not found", "File not found."},
        {"I/O error 32", "I/O error 32."},
        {"Unknown picture file extension (.png)", "Unknown picture file extension (.png)"},
        {"ends in a blank ", "ends in a blank "},
        {"Done.", "Done."},
        {"", ""},
        {"Cannot open file /tmp/a/", "Cannot open file /tmp/a/."},
        {"Cannot create file a.bmp\nPermission denied", "Cannot create file a.bmp.\nPermission denied"},
        {"Unknown picture file extension (.png)\nwhy", "Unknown picture file extension (.png)\nwhy"},
    };
    for (const auto& [message, shown] : cases)
        EXPECT_EQ(ErrorReportText(message), shown) << message;
}

TEST(ErrorText, DetailFollowsTheMessageOnASecondLine)
{
    EXPECT_EQ(ErrorText(Error("Stream read error", "the file ends early")), "Stream read error\nthe file ends early");
    EXPECT_EQ(ErrorText(Error("Stream read error")), "Stream read error");
    EXPECT_EQ(ErrorText(std::runtime_error("plain")), "plain");
}

}  // namespace
}  // namespace tesselvar
