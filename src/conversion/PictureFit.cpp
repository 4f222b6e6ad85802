/*
 * Turns a profile's tile counts into pixel sizes, compares them with the size a picture file
 * declares, and words each mismatch. LookAtFile is the first step of both replace checks, while
 * the load check takes a look its caller already has and goes on to the index table. An empty
 * optional or an empty list means there is nothing to tell.
 */
#include "conversion/PictureFit.h"

#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Picture.h"
#include "platform/Utf8Path.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace tesselvar {

namespace {

std::string Count(std::int64_t n) { return std::to_string(n); }

std::string CellsOfPixels(const TGameInfo& game, std::int32_t columns, std::int32_t rows, const char* what)
{
    return Count(columns) + " \u00d7 " + Count(rows) + " " + what + " of " + Count(game.TileSize) + " pixels";
}

std::string Blank(bool black) { return black ? "black" : "in the colour table's first colour"; }

}  // namespace

PictureSize TilesetSizeOf(const TGameInfo& game)
{
    // Widened before multiplying: 100000 tiles of 32000 pixels make 3200000000, which 32 bits
    // signed cannot hold.
    return {std::int64_t{game.TilesWidth} * game.TileSize, std::int64_t{game.TilesHeight} * game.TileSize};
}

PictureSize MapSizeOf(const TGameInfo& game)
{
    return {std::int64_t{game.MapWidth} * game.TileSize, std::int64_t{game.MapHeight} * game.TileSize};
}

std::string SizeText(PictureSize size) { return Count(size.Width) + " \u00d7 " + Count(size.Height); }

std::string FileNameOnly(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

FileLook LookAtFile(const std::string& fileName)
{
    FileLook look;
    if (!FileExists(fileName))
        return look;
    look.Exists = true;
    std::error_code ec;
    // If the size cannot be read, ec is set and the file does not count as empty; opening it below
    // then decides.
    look.Empty = std::filesystem::file_size(PathFromUtf8(fileName), ec) == 0 && !ec;
    if (look.Empty)
        return look;
    // Picture is set only after a reader has opened, so a file that fails to open keeps it unset,
    // which the checks below take as not a picture.
    try {
        // A PNG by its name, anything else as the BMP it may be whatever its name.
        const std::unique_ptr<PictureRowReader> reader =
            IsPngFileName(fileName) ? OpenPictureRows(fileName) : std::make_unique<BmpRowReader>(fileName);
        const Raster& format = reader->Format();
        look.Picture = PictureSize{format.Width, format.Height};
        // Up to 8 bits a pixel is a place in the colour table, so value 0 shows the table's first
        // entry.
        look.FirstColorBlack =
            format.BitsPerPixel > 8 || format.ColorTable.empty() || format.ColorTable.front() == RgbQuad{};
    } catch (const Error&) {
        // Not a picture this program reads.
    } catch (const std::bad_alloc&) {
    }
    return look;
}

bool OpensAsTileset(const TGameInfo* game, const FileLook& look)
{
    return game && look.Picture && *look.Picture == TilesetSizeOf(*game);
}

std::optional<ReplaceFinding> MapOverTileset(const TGameInfo* game, const std::string& fileName, PictureSize map)
{
    if (!game)
        return std::nullopt;
    const PictureSize tileset = TilesetSizeOf(*game);
    const FileLook look = LookAtFile(fileName);
    // A map of exactly the tileset's size raises no question, since size is all that tells the two
    // apart here.
    if (!look.Picture || *look.Picture != tileset || map == tileset)
        return std::nullopt;
    return ReplaceFinding{FileNameOnly(fileName) + " is a " + SizeText(tileset) + " tileset of " + game->Name,
                          "replace it with the " + SizeText(map) + " map"};
}

std::optional<ReplaceFinding> TilesetOverOther(const TGameInfo& game, const std::string& fileName)
{
    const PictureSize tileset = TilesetSizeOf(game);
    const FileLook look = LookAtFile(fileName);
    // A missing or empty file holds nothing to lose. One that exists but does not read as a
    // picture still raises the question.
    if (!look.Exists || look.Empty || (look.Picture && *look.Picture == tileset))
        return std::nullopt;
    const std::string name = FileNameOnly(fileName);
    std::string fact;
    if (!look.Picture)
        fact = name + " is not a BMP picture";
    else if (*look.Picture == MapSizeOf(game))
        fact = name + " is a " + SizeText(*look.Picture) + " map of " + game.Name;
    else
        fact = name + " is a " + SizeText(*look.Picture) + " picture, not a " + SizeText(tileset) + " tileset of " +
               game.Name;
    return ReplaceFinding{fact, "replace it with the " + SizeText(tileset) + " tileset"};
}

std::optional<MapSizeFinding> MapSizeMismatch(const TGameInfo& game, PictureSize map)
{
    const PictureSize wanted = MapSizeOf(game);
    if (map == wanted)
        return std::nullopt;
    return MapSizeFinding{"The map picture is " + SizeText(map) + " pixels; a map of " + game.Name + " is " +
                          SizeText(wanted) + " (" + CellsOfPixels(game, game.MapWidth, game.MapHeight, "cells") +
                          "), so its cells would not meet the tiles they belong to."};
}

std::vector<LoadFinding> TilesetLoadFindings(const TGameInfo& game, const FileLook& look, const std::string& indexPath)
{
    std::vector<LoadFinding> findings;
    // A look without a picture counts as 0 × 0, which leaves no tile columns or rows, so each
    // entry examined below lies past the tileset.
    const PictureSize tileset = look.Picture.value_or(PictureSize{});
    const bool blankIsBlack = look.FirstColorBlack;
    const PictureSize wanted = TilesetSizeOf(game);
    if (tileset != wanted)
        findings.push_back({"The tileset is " + SizeText(tileset) + " pixels; a tileset of " + game.Name + " is " +
                                SizeText(wanted) + " (" +
                                CellsOfPixels(game, game.TilesWidth, game.TilesHeight, "tiles") + ").",
                            true});
    // IndexSize, TileSize and TilesWidth all serve as divisors below. When one is unusable, or
    // there is no index table, only the size finding can be returned.
    if (indexPath.empty() || game.IndexSize < 1 || game.TilesWidth == 0 || game.TileSize < 1)
        return findings;
    const std::int64_t cells = std::int64_t{std::max(game.MapWidth, 0)} * std::max(game.MapHeight, 0);
    const IndexTable table = ReadIndexTable(indexPath, game, std::max(game.MapWidth, 0), std::max(game.MapHeight, 0));
    // Rounds down, so a cut-off last entry names no tile, and stops at the map's cells. A table of
    // 101 bytes with 2-byte entries gives 50; for 64 cells the finding says 50 of 64.
    const std::int64_t entries = std::min<std::int64_t>(
        static_cast<std::int64_t>(table.TableSize / static_cast<std::uint64_t>(game.IndexSize)), cells);
    if (entries < cells)
        findings.push_back({"The index table names tiles for " + Count(entries) + " of " + Count(cells) +
                                " cells; the rest stay " + Blank(blankIsBlack) + ".",
                            true});
    const std::int64_t tileColumns = tileset.Width / game.TileSize;
    const std::int64_t tileRows = tileset.Height / game.TileSize;
    std::int64_t past = 0;
    // Counted from the bytes in memory, apart from TableSize, so that the loop never reads beyond
    // the buffer.
    const std::size_t held = table.Bytes.size() / static_cast<std::size_t>(game.IndexSize);
    for (std::size_t k = 0; k < held && static_cast<std::int64_t>(k) < entries; ++k) {
        std::int32_t tx = 0;
        std::int32_t ty = 0;
        TilePosition(ReadIndexValue(table.Bytes.data() + k * static_cast<std::size_t>(game.IndexSize), game.IndexSize),
                     game.TilesWidth, tx, ty);
        // Measured against the loaded picture, not the profile's TilesHeight. With 32-pixel tiles
        // and TilesWidth 4, a 128 × 32 tileset has 4 columns and 1 row, so tile number 9, at
        // column 1 of row 2, is past it.
        if (tx < 0 || ty < 0 || tx >= tileColumns || ty >= tileRows)
            ++past;
    }
    if (past > 0)
        findings.push_back({Count(past) + " of " + Count(cells) + " cells name tiles past the tileset's last tile; " +
                                (past == 1 ? "it stays " : "they stay ") + Blank(blankIsBlack) + ".",
                            false});
    return findings;
}

}  // namespace tesselvar
