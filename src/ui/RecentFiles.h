// Recent Files: the last files opened or saved, newest first, each with its game and
// whether it was opened as a tileset or as a map; kept in the user's preferences.
#pragma once

#include <string>
#include <vector>

namespace tesselvar {

inline constexpr std::size_t MaxRecentFiles = 8;

struct RecentFile {
    std::string File;  // full path
    std::string Game;  // empty: opened without a game
    bool Tileset = false;
    friend bool operator==(const RecentFile&, const RecentFile&) = default;
};

std::vector<RecentFile> LoadRecentFiles();
void SaveRecentFiles(const std::vector<RecentFile>& files);

// The list with file on top: an entry of the same file goes, the oldest beyond MaxRecentFiles too.
std::vector<RecentFile> WithRecentFile(std::vector<RecentFile> files, RecentFile file);

}  // namespace tesselvar
