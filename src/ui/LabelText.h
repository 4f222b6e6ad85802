// Label texts drawn into rasters: the default interface font at 8 points,
// black on white, without anti-aliasing.
#pragma once

#include "conversion/BoundBoxes.h"

#include <QFont>

#include <string>

namespace tesselvar {

// "MS Sans Serif" at 8 points where the system has it, else the default interface font at 8 points.
QFont DefaultInterfaceFont(int pointSize = 8);

// The text in black on an opaque white box the size of the text; only those two colours.
TextImage RenderLabelText(const std::string& text);

}  // namespace tesselvar
