// What building a map from a tileset starts from, in memory or streamed: the
// tileset loaded, how far the copies reach, and the index table's useful entries.
#pragma once

#include "conversion/ConversionPlan.h"
#include "conversion/IndexTable.h"
#include "conversion/Walks.h"
#include "platform/Picture.h"
#include "platform/Raster.h"

#include <string>

namespace tesselvar {

// The picture's raster, or an empty one.
const Raster& RasterOf(const Picture& picture);

Picture LoadTileset(const std::string& fileName);

struct MapSources {
    Picture tilesPicture;
    CopyReach reach;
    IndexTable index;  // empty for a sequential plan
};

// Loads the tileset and, for an indexed plan, the part of its index table that the
// copies reach.
MapSources LoadMapSources(const ConversionPlan& plan, const std::string& tilesFile);

}  // namespace tesselvar
