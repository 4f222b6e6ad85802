// The folder a profile takes from the text of a settings dialog cell.
#pragma once

#include <string>
#include <string_view>

namespace tesselvar {

// The text with every character of code 0 to 32 removed from both ends, cut to
// its first MaxPathLength characters.
std::string PathFromText(std::string_view text);

}  // namespace tesselvar
