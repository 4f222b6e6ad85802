// What a save that follows a plan (TilesetSavePlan.h) tells: the question before it,
// the sentences after it, and the CSV of every painted cell.
#pragma once

#include "conversion/TilesetSavePlan.h"

#include <string>
#include <vector>

namespace tesselvar {

// The question before a save over a base whose painted cells cannot all be kept by
// changing their tiles in place: how many cells, how many new tiles and free slots,
// and that the index table at indexFile is written too.
std::string NewTilesQuestion(const TilesetSavePlan& newTiles, const std::string& indexFile);

// After the save: cells changed in place, reused, given new tiles (which), left out
// (which, and the tile budget), overruled; colours the tileset could not hold.
std::vector<std::string> PlanSentences(const TilesetSavePlan& plan);
std::string PlanMessage(const TilesetSavePlan& plan);

// "column,row,old_tile,new_tile,outcome" and a line per listed cell.
std::string PlanCsv(const TilesetSavePlan& plan);

}  // namespace tesselvar
