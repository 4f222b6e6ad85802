/*
 * Trims both ends before cutting, so leading blanks use up none of the length limit.
 */
#include "profiles/PathText.h"

#include "profiles/GameInfo.h"

namespace tesselvar {

namespace {
// Unsigned, so UTF-8 bytes from 0x80 up don't count as blanks.
bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }
}  // namespace

std::string PathFromText(std::string_view text)
{
    while (!text.empty() && Blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && Blank(text.back()))
        text.remove_suffix(1);
    return std::string(text.substr(0, MaxPathLength));
}

}  // namespace tesselvar
