// The conversions between a tileset file and a map file that never hold the whole
// map: the map is written or read a band of one row of cells at a time, in the
// file's own row order, so that a map of any size converts in memory for the
// tileset, the index table and one band. They give the files the conversions in
// memory give, through the same walk, tie-break, clipping and copies.
//
// The plan says which walk and index table; the progress display steps once per band.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/ConversionPlan.h"
#include "conversion/Reporting.h"
#include "conversion/SaveReport.h"
#include "conversion/TilesetSavePlan.h"

#include <string>

namespace tesselvar {

// Builds the map from the tileset file and writes it to mapFile (a plan of
// Direction::TilesToMap). False, with nothing written, when the profile's map has no pixels.
bool StreamTilesToMap(const ConversionPlan& plan, const std::string& tilesFile, const std::string& mapFile,
                      ProgressDisplay& progress, MessageSink& messages);

// Cuts the map file into a tileset over the base, if there is one, and writes it to
// tilesFile, as Save As Tileset does with the map in memory (a plan of Direction::MapToTiles).
SaveReport StreamMapToTiles(const ConversionPlan& plan, const std::string& mapFile, const std::string& tilesFile,
                            const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages);

// The same with new tiles for painted cells that share a tile (TilesetSavePlan.h,
// SaveRule::NewTiles): the tileset to tilesFile, then the index table to indexFile.
// Memory grows with the painted cells, not with the map. An indexed plan.
TilesetSavePlan StreamMapToNewTiles(const ConversionPlan& plan, const std::string& mapFile,
                                    const std::string& tilesFile, const std::string& indexFile, const BaseTileset& base,
                                    ProgressDisplay& progress);

}  // namespace tesselvar
