// What the status bar tells of the map pixel under the mouse.
#pragma once

#include "conversion/SaveMarks.h"
#include "platform/Raster.h"

#include <cstdint>
#include <string>

namespace tesselvar {

// "Cell 12,4 · tile 37, shown in 5 cells · #A0B0C0 · index 17": the cell at picture
// pixel (x, y); its tile and how many cells show it where marks know them; the pixel's
// colour, and its index where the map has a colour table. Empty outside the picture.
std::string CellUnderMouse(const Raster& map, std::int32_t tileSize, const SaveMarks* marks, std::int32_t x,
                           std::int32_t y);

}  // namespace tesselvar
