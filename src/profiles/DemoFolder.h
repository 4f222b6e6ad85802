// The folder marker of a settings file shipped with the demo game.
#pragma once

#include <string>

namespace tesselvar {

// A game folder in a shipped settings file that begins with this marker stands for the folder "demo"
// beside that settings file, wherever the files were unpacked.
inline constexpr const char* DemoFolderMarker = "@DEMO_DIR@";

// The folder with a leading DemoFolderMarker replaced by the full path of the folder "demo" beside
// iniFileName (platform separators, no trailing one), cut to MaxPathLength; any other folder unchanged.
// The window writes the result back at exit, so the file holds the full path from then on.
std::string ResolveDemoFolder(const std::string& folder, const std::string& iniFileName);

}  // namespace tesselvar
