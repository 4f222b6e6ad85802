// A cut of a map into a tileset, in memory or streamed: the steps before the map's
// pixels and after them, around the rows of cells the caller gives.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/ConversionPlan.h"
#include "conversion/IndexTable.h"
#include "conversion/PaintedCells.h"
#include "conversion/Reporting.h"
#include "conversion/SaveReport.h"
#include "platform/Picture.h"
#include "platform/Raster.h"

#include <memory>
#include <string>

namespace tesselvar {

// The tileset raster a cut starts from: a copy of the base; else, indexed, one in
// the map's format, and, sequential, 8 bits per pixel with the map's colour table
// or the general-purpose one. map: the map's size and format; its pixels are not read.
Picture NewTileset(const ConversionPlan& plan, const Raster& map, const Raster* baseRaster);

// The constructor makes the steps before the map's pixels: the index table's useful
// entries read (indexed plan) and held for the cells, the tileset started (NewTileset),
// the walk made for its messages; the caller then gives Cells() every row of cells, and Finish() settles
// the tiles and writes the file, unless it is the base itself, unchanged, about to be
// written over its own file.
class TilesetCut {
public:
    TilesetCut(const ConversionPlan& plan, const Raster& map, const BaseTileset& base, ProgressDisplay& walkProgress,
               MessageSink& messages);
    PaintedCells& Cells() { return *cells_; }
    SaveReport Finish(const std::string& tilesFile);
    // Settles the tiles as Finish() does and writes nothing: what the save would do.
    SaveReport Settle() { return cells_->Finish(); }

private:
    const BaseTileset& base_;
    const Raster* baseRaster_;
    IndexTable index_;
    Picture tilesPicture_;
    std::unique_ptr<PaintedCells> cells_;
};

}  // namespace tesselvar
