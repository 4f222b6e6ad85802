/*
 * Turns a SaveReport into text for people and into CSV. ReportSentences builds the list of
 * sentences from the private helpers, each guarding one wording, and ReportMessage joins that list
 * into a single text. ReportCsv goes its own way from the same conflicts and shortens nothing,
 * whereas the sentences name only the first few tiles and cells. The two write functions take
 * finished text, so they work for text from elsewhere too, and put it in the target's place only
 * after all of it was written.
 */
#include "conversion/SaveReport.h"

#include "platform/Errors.h"
#include "platform/Picture.h"
#include "platform/ReplacingFileWriter.h"

#include <algorithm>
#include <cstddef>

namespace tesselvar {

namespace {

// Limits for the sentences only. They keep a message readable when hundreds of tiles conflict; the
// CSV lists every cell.
constexpr std::size_t TilesNamed = 5;
constexpr std::size_t CellsNamed = 5;

std::string CellText(const CellAt& cell)
{
    return "(" + std::to_string(cell.Column) + ", " + std::to_string(cell.Row) + ")";
}

// "(0, 1) and (2, 3)", "(0, 1), (2, 3) and (4, 5)"; past CellsNamed cells the
// first ones, how many more, and the kept one: "(0, 1), ..., 7 more and (9, 9)".
std::string CellsText(const std::vector<CellAt>& cells)
{
    // cells must hold at least one cell: with none, count - 1 would wrap round and back() would
    // have nothing to return.
    std::string text;
    const std::size_t count = cells.size();
    // The last cell is the kept one and is appended separately, so shown counts only those before
    // it. Five cells give shown = 4 and all are named; twelve also give 4, then 12 - 4 - 1 = 7
    // more, then the kept cell. One cell gives 0, which also drops the " and ".
    const std::size_t shown = count <= CellsNamed ? count - 1 : CellsNamed - 1;
    for (std::size_t i = 0; i < shown; ++i)
        text += (i > 0 ? ", " : "") + CellText(cells[i]);
    if (count > CellsNamed)
        text += ", " + std::to_string(count - shown - 1) + " more";
    return text + (shown > 0 ? " and " : "") + CellText(cells.back());
}

std::string ConflictSentence(const std::vector<TileConflict>& conflicts)
{
    const std::size_t count = conflicts.size();
    std::string text = count == 1 ? "1 tile was painted differently in different map cells; the last painted cell "
                                    "was kept: "
                                  : std::to_string(count) +
                                        " tiles were painted differently in different map cells; the last painted "
                                        "cell of each was kept: ";
    // Conflicts come ordered by tile number, so the ones named are the lowest numbers. With 8
    // conflicts, five are spelled out and the text ends in "; and 3 more".
    for (std::size_t i = 0; i < count && i < TilesNamed; ++i) {
        const TileConflict& c = conflicts[i];
        text += (i > 0 ? "; " : "") + std::string("tile ") + std::to_string(c.Tile) + " at cells " + CellsText(c.Cells);
    }
    if (count > TilesNamed)
        text += "; and " + std::to_string(count - TilesNamed) + " more";
    return text + ".";
}

std::string InexactSentence(std::int64_t pixels, bool colorTable)
{
    // The two wordings separate a colour missing from a table, which another table might hold,
    // from one the pixel format itself cannot express.
    const std::string holder =
        colorTable ? "the tileset's colour table does not hold" : "the tileset's pixel format cannot hold exactly";
    if (pixels == 1)
        return "1 pixel had a colour that " + holder + "; the nearest colour was used.";
    return std::to_string(pixels) + " pixels had colours that " + holder + "; the nearest colours were used.";
}

// "They are in tile 4." / "They are in tiles 1, 2, 3, 4 and 5, and 6 more."
std::string InexactTilesSentence(const std::vector<std::int32_t>& tiles)
{
    const std::size_t count = tiles.size();
    const std::size_t named = std::min(count, TilesNamed);
    std::string text = count == 1 ? "They are in tile " : "They are in tiles ";
    // The " and " goes before the last number only when no tiles are left over; otherwise a comma
    // stays there, because ", and 6 more" closes the list instead.
    for (std::size_t i = 0; i < named; ++i)
        text += (i == 0 ? "" : (i + 1 == named && count <= TilesNamed) ? " and " : ", ") + std::to_string(tiles[i]);
    if (count > TilesNamed)
        text += ", and " + std::to_string(count - TilesNamed) + " more";
    return text + ".";
}

}  // namespace

std::vector<std::string> ReportSentences(const SaveReport& report)
{
    std::vector<std::string> sentences;
    // The explanation of "last" is tied to the conflicts, since no other sentence uses that word.
    if (!report.Conflicts.empty()) {
        sentences.push_back(ConflictSentence(report.Conflicts));
        sentences.push_back("The last painted cell is the last in cell order: column by column from the left, each "
                            "column from top to bottom.");
    }
    if (report.InexactPixels > 0)
        sentences.push_back(InexactSentence(report.InexactPixels, report.TilesetHasColorTable));
    if (!report.InexactTiles.empty())
        sentences.push_back(InexactTilesSentence(report.InexactTiles));
    return sentences;
}

std::string JoinedSentences(const std::vector<std::string>& sentences)
{
    std::string text;
    for (const std::string& sentence : sentences)
        text += (text.empty() ? "" : "\r\n") + sentence;
    return text;
}

std::string ReportMessage(const SaveReport& report) { return JoinedSentences(ReportSentences(report)); }

std::string ReportCsv(const SaveReport& report)
{
    std::string text = "tile,column,row,kept\n";
    // Cells are in cell order with the kept one at the end, so the position alone decides the kept
    // column: three cells give 0, 0, 1.
    for (const TileConflict& c : report.Conflicts)
        for (std::size_t i = 0; i < c.Cells.size(); ++i)
            text += std::to_string(c.Tile) + "," + std::to_string(c.Cells[i].Column) + "," +
                    std::to_string(c.Cells[i].Row) + "," + (i + 1 == c.Cells.size() ? "1" : "0") + "\n";
    return text;
}

void WriteReportText(const std::string& text, ReplacingFileWriter& writer)
{
    // The writer must already be open. A failed write raises before the commit is reached, so
    // incomplete text is not put in the target's place.
    WithFileName(writer.Target(), [&] {
        if (!writer.Write(text.data(), text.size()))
            RaiseWriteFailed(writer);
        CommitOrRaise(writer);
    });
}

void WriteReportFile(const std::string& text, const std::string& fileName)
{
    ReplacingFileWriter writer(fileName);
    OpenOrRaise(writer);
    WriteReportText(text, writer);
}

}  // namespace tesselvar
