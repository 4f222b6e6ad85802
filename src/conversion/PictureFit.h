// What the window and the command line check around a conversion: whether a picture
// has the size of the game's tileset or map, what a file about to be replaced holds,
// and what a loaded tileset and index table do not fit. Each finding is worded once
// here; the window asks or tells, the command line refuses or warns.
#pragma once

#include "profiles/GameInfo.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tesselvar {

struct PictureSize {
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};

PictureSize TilesetSizeOf(const TGameInfo& game);
PictureSize MapSizeOf(const TGameInfo& game);

// "128 × 32"
std::string SizeText(PictureSize size);

// What a file holds, looked at through its headers only.
struct FileLook {
    bool Exists = false;                 // a file (not a folder) is there
    bool Empty = false;                  // ... of no bytes
    std::optional<PictureSize> Picture;  // ... that reads as a BMP picture of this size
    bool FirstColorBlack = true;         // ... whose pixel value 0 is black (no colour table, or black first)
};
FileLook LookAtFile(const std::string& fileName);

// A picture opened by its name alone (the command line, a drop, Recent Files) opens as the
// game's tileset when it has the tileset's size in pixels, otherwise as a map picture.
bool OpensAsTileset(const TGameInfo* game, const FileLook& look);

// A file that a save is about to destroy although it holds something of another
// kind: what it is, and what the save would put in its place.
struct ReplaceFinding {
    std::string Fact;    // "tiles.bmp is a 128 × 32 tileset of Demo Island"
    std::string Action;  // "replace it with the 768 × 480 map"
    std::string Question() const { return Fact + "; " + Action + "?"; }
};

// Save As Map: fileName holds a tileset of the game's size and the map is not of that size.
std::optional<ReplaceFinding> MapOverTileset(const TGameInfo* game, const std::string& fileName, PictureSize map);
// Save As Tileset: fileName holds anything but a tileset of the game's size (or nothing at all).
std::optional<ReplaceFinding> TilesetOverOther(const TGameInfo& game, const std::string& fileName);

// A map picture whose size is not the game's map size, which cutting would cut wrong.
struct MapSizeFinding {
    std::string Fact;  // "The map picture is 1536 × 960 pixels; a map of Demo Island is 768 × 480 ..."
    std::string Question() const { return Fact + "\r\nCut it into tiles all the same?"; }
};
std::optional<MapSizeFinding> MapSizeMismatch(const TGameInfo& game, PictureSize map);

// What a loaded tileset and index table do not fit, each said with its counts.
struct LoadFinding {
    std::string Text;
    bool Message = false;  // worth a message window, not only the status bar
};
// tileset: the tileset file as LookAtFile sees it; indexPath: the index table read (empty: none).
std::vector<LoadFinding> TilesetLoadFindings(const TGameInfo& game, const FileLook& tileset,
                                             const std::string& indexPath);

// The last part of a path, as the questions name a file.
std::string FileNameOnly(const std::string& path);

}  // namespace tesselvar
