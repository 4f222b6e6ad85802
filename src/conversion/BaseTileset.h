// The tileset that Save As Tileset starts from, so that what the modder did not
// change in the map stays as it was: tiles no cell names, colour table, format.
#pragma once

#include "platform/Picture.h"
#include "profiles/GameInfo.h"

#include <string>

namespace tesselvar {

struct BaseTileset {
    Picture picture;       // empty: no base
    std::string fileName;  // the file it was read from
};

// The file about to be replaced, when it exists and reads as a BMP picture of
// exactly the profile's tileset size in pixels; otherwise no base.
BaseTileset ExistingTileset(const TGameInfo& game, const std::string& fileName);

// A base named on purpose: the file must read as a BMP picture of the profile's
// tileset size; raises Error otherwise.
BaseTileset RequiredTileset(const TGameInfo& game, const std::string& fileName);

// The base's raster when it has the profile's tileset size, else none.
const Raster* BaseRaster(const BaseTileset& base, const TGameInfo& game);

}  // namespace tesselvar
