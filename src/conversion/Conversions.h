// The four conversions between a tileset BMP and a whole-map picture.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/ConversionPlan.h"
#include "conversion/Reporting.h"
#include "conversion/SaveReport.h"
#include "conversion/TilesetSavePlan.h"
#include "platform/Picture.h"
#include "profiles/GameInfo.h"

#include <memory>
#include <string>

namespace tesselvar {

// Builds the map picture from a tileset file, through the plan's walk (a plan of
// Direction::TilesToMap). mapHandle receives the new map raster as soon as it
// exists; the returned picture holds the same raster.
Picture TilesToMap(const ConversionPlan& plan, const std::string& tilesFile, RasterHandle& mapHandle,
                   ProgressDisplay& progress, MessageSink& messages);

// Cuts the shown map picture into a tileset through the plan's walk (a plan of
// Direction::MapToTiles) and writes it as a BMP file. With a base (one of the
// profile's tileset size) the tileset starts as the base and each tile takes its
// last cell that differs from the base, in the base's format; when no tile changes
// and the base is the file to write, the file is left as it is. The report tells of
// tiles painted differently in different cells and of colours the base cannot hold.
SaveReport MapToTiles(const ConversionPlan& plan, const Picture& shownMap, const std::string& tilesFile,
                      const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages);

// The planner of a Save As Tileset of the shown map (an indexed plan), every row of
// cells given, stepping progress once per row: ask it for the plan under either rule,
// then let it write the files.
std::unique_ptr<TilesetSavePlanner> PlanMapToTiles(const ConversionPlan& plan, const Picture& shownMap,
                                                   const BaseTileset& base, ProgressDisplay& progress);

// Save As Tileset with new tiles for painted cells that share a tile: the tileset to
// tilesFile, then the index table to indexFile.
TilesetSavePlan MapToNewTiles(const ConversionPlan& plan, const Picture& shownMap, const std::string& tilesFile,
                              const std::string& indexFile, const BaseTileset& base, ProgressDisplay& progress);

// The design's four routines: each makes its plan, checked, and runs the conversion.
Picture TilesToMapIndexed(const TGameInfo& game, const std::string& TilesFileName, const std::string& IndexFileName,
                          RasterHandle& MapHandle, ProgressDisplay& progress);
Picture TilesToMapSequential(const TGameInfo& game, const std::string& TilesFileName, RasterHandle& MapHandle,
                             ProgressDisplay& progress, MessageSink& messages);
SaveReport MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                             const std::string& IndexFileName, const BaseTileset& base, ProgressDisplay& progress);
SaveReport MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                                const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages);

// The same without a base.
void MapToTilesIndexed(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                       const std::string& IndexFileName, ProgressDisplay& progress);
void MapToTilesSequential(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                          ProgressDisplay& progress, MessageSink& messages);

}  // namespace tesselvar
