// What a Save As Tileset could not keep as the modder painted it: tiles painted
// differently in different map cells, and pixels whose colour the tileset's
// format cannot hold. Told once after the file is written.
#pragma once

#include "platform/ReplacingFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar {

struct CellAt {
    std::int32_t Column = 0;
    std::int32_t Row = 0;
    friend bool operator==(const CellAt&, const CellAt&) = default;
};

// One tile whose edited cells do not all hold the same pixels.
struct TileConflict {
    std::int32_t Tile = 0;      // tile number: row * TilesWidth + column
    std::vector<CellAt> Cells;  // every edited cell that names the tile, in cell order; the last one was kept
};

struct SaveReport {
    std::vector<TileConflict> Conflicts;     // by tile number
    std::int64_t InexactPixels = 0;          // written as the nearest colour the tileset can hold
    std::vector<std::int32_t> InexactTiles;  // the tiles that hold them, by tile number
    bool TilesetHasColorTable = true;        // words the colour sentence

    bool Empty() const { return Conflicts.empty() && InexactPixels == 0; }
};

// The report in sentences, each only when there is something to say: the conflicts,
// naming the first five tiles, and what "last" means there; the inexact colours, and
// the first five tiles that hold them.
std::vector<std::string> ReportSentences(const SaveReport& report);

// The sentences as one message for the window; empty when there is nothing to report.
std::string ReportMessage(const SaveReport& report);
// Sentences as one message, a line each (CR LF between them).
std::string JoinedSentences(const std::vector<std::string>& sentences);

// The report as CSV: a header line "tile,column,row,kept" and one line per edited
// cell of each conflicting tile, kept 1 for the cell that was kept, else 0.
std::string ReportCsv(const SaveReport& report);

// Writes text (the CSV) to an open writer and puts it in its target's place: "Stream write
// error in file %s" or "Cannot create file %s", with the cause on a second line.
void WriteReportText(const std::string& text, ReplacingFileWriter& writer);

// The same to fileName, opened here: also "Cannot create file %s" when it cannot be made.
void WriteReportFile(const std::string& text, const std::string& fileName);

}  // namespace tesselvar
