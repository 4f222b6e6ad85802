// The steps the conversions in memory and the streamed ones share.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/PaintedCells.h"
#include "conversion/Reporting.h"
#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "platform/Picture.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tesselvar {

inline std::int32_t MapPixelsWide(const TGameInfo& game) { return game.MapWidth * game.TileSize; }
inline std::int32_t MapPixelsHigh(const TGameInfo& game) { return game.MapHeight * game.TileSize; }
inline std::int32_t TilesPixelsWide(const TGameInfo& game) { return game.TilesWidth * game.TileSize; }
inline std::int32_t TilesPixelsHigh(const TGameInfo& game) { return game.TilesHeight * game.TileSize; }

// The picture's raster, or an empty one.
const Raster& RasterOf(const Picture& picture);

Picture LoadTileset(const std::string& fileName);

// What building a map starts from: the profile checked for its conversion, the
// tileset loaded, how far the copies reach, and the index table's useful entries
// (with an index file).
struct MapSources {
    Picture tilesPicture;
    CopyReach reach;
    IndexTable index;
};
MapSources LoadMapSources(const TGameInfo& profile, const std::string& TilesFileName, const std::string* IndexFileName);

// The tileset raster a cut starts from: a copy of the base; else, indexed, one in
// the map's format, and, sequential, 8 bits per pixel with the map's colour table
// or the general-purpose one. map: the map's size and format; its pixels are not read.
Picture NewTileset(const TGameInfo& profile, const Raster& map, const Raster* baseRaster, bool indexed);

// A cut of a map into a tileset. The constructor makes the steps before the map's
// pixels: the profile checked, the index table's useful entries read (with an index
// file), the tileset started (NewTileset), the walk's pairs given to the cells; the
// caller then gives Cells() every row of cells, and Finish() settles the tiles and
// writes the file, unless it is the base itself, unchanged, about to be written over
// its own file.
class TilesetCut {
public:
    TilesetCut(const TGameInfo& profile, const Raster& map, const std::string* IndexFileName, const BaseTileset& base,
               ProgressDisplay& walkProgress, MessageSink& messages);
    PaintedCells& Cells() { return *cells_; }
    SaveReport Finish(const std::string& TilesFileName);

private:
    const BaseTileset& base_;
    const Raster* baseRaster_;
    Picture tilesPicture_;
    std::unique_ptr<PaintedCells> cells_;
};

}  // namespace tesselvar
