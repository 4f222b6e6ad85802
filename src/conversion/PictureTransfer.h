// Load Map and Save As Map a band of rows at a time, the progress display stepping once
// per band, so that a window can repaint and stop the work between bands: the same
// picture and the same file as Picture::LoadFromFile and Picture::SaveToFile, with
// their errors. A load stopped or failed returns nothing; a save stopped or failed
// leaves the old file as it was.
#pragma once

#include "conversion/Reporting.h"
#include "platform/Picture.h"

#include <string>

namespace tesselvar {

Picture LoadPictureInBands(const std::string& fileName, ProgressDisplay& progress);

// An empty picture writes nothing.
void SavePictureInBands(const Picture& picture, const std::string& fileName, ProgressDisplay& progress);

}  // namespace tesselvar
