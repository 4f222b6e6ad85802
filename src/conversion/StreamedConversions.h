// The conversions between a tileset file and a map file that never hold the whole
// map: the map is written or read a band of one row of cells at a time, in the
// file's own row order, so that a map of any size converts in memory for the
// tileset, the index table and one band. They give the files the conversions in
// memory give, through the same walk, tie-break, clipping and copies.
//
// indexPath names the index table for a profile that has one (as ConversionPlan
// chooses); the progress display steps once per band.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/Reporting.h"
#include "conversion/SaveReport.h"
#include "profiles/GameInfo.h"

#include <string>

namespace tesselvar {

// Builds the map from the tileset file and writes it to MapFileName. False, with
// nothing written, when the profile's map has no pixels.
bool StreamTilesToMap(const TGameInfo& game, const std::string& TilesFileName, const std::string& indexPath,
                      const std::string& MapFileName, ProgressDisplay& progress, MessageSink& messages);

// Cuts the map file into a tileset over the base, if there is one, and writes it to
// TilesFileName, as Save As Tileset does with the map in memory.
SaveReport StreamMapToTiles(const TGameInfo& game, const std::string& MapFileName, const std::string& TilesFileName,
                            const std::string& indexPath, const BaseTileset& base, ProgressDisplay& progress,
                            MessageSink& messages);

}  // namespace tesselvar
