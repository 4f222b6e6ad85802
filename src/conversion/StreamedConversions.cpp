/*
 * Converts between map files and tilesets while holding just one band of the map, a row of cells
 * high. Writing a map clears the band where needed, fills it from the tileset and passes it to the
 * row writer. Reading a map fills the band from the row reader and hands it to an object that
 * collects cells, which produces its output only after the last band. File row order decides
 * whether bands run from the top or the bottom, but inside a band the rows always run top to
 * bottom.
 */
#include "conversion/StreamedConversions.h"

#include "conversion/MapSources.h"
#include "conversion/PaintedCells.h"
#include "conversion/RowPairs.h"
#include "conversion/SquareCopy.h"
#include "conversion/TileGrid.h"
#include "conversion/TilesetCut.h"
#include "conversion/Walks.h"
#include "platform/Errors.h"
#include "platform/Picture.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tesselvar {

namespace {

// Whether every cell of the row takes a whole tile, so that its band (as wide as
// the profile's map) needs no clearing first.
bool CoveredWhole(const ConversionPlan& plan, const MapSources& sources, std::int32_t row)
{
    const TGameInfo& game = plan.Profile();
    const Raster& tiles = RasterOf(sources.tilesPicture);
    const std::int64_t size = game.TileSize;
    // Counts the pairs whose tile lies completely inside the tileset. A tile cut off by the right
    // or bottom edge would leave some of the band's old pixels showing, so it does not count.
    std::int64_t whole = 0;
    PairsInRow(plan, sources.index.View(), sources.reach, row,
               [&](std::int32_t, std::int32_t, std::int32_t tx, std::int32_t ty) {
                   if (tx >= 0 && ty >= 0 && (tx + 1) * size <= tiles.Width && (ty + 1) * size <= tiles.Height)
                       ++whole;
               });
    // A negative map width counts as zero, which matches a row without pairs.
    return whole == std::max(game.MapWidth, 0);
}

// Gives the cells (PaintedCells or a TilesetSavePlanner) the map file's rows, a row
// of cells at a time in file order, reading past rows below the last row of cells.
template <class Cells>
void ReadCellRows(PictureRowReader& reader, Cells& cells, std::int32_t size, ProgressDisplay& progress)
{
    const Raster& format = reader.Format();
    const std::int32_t rows = cells.CellRows();
    progress.SetMax(rows);
    progress.SetStep(1);
    if (rows == 0)
        return;
    // The last row of cells may be cut by the picture's edge. Height 90 with 3 rows of 32 gives
    // needed = 90 and a last band of 26 rows; height 100 gives needed = 96 and leaves 4 rows
    // unused.
    const auto needed = static_cast<std::int32_t>(std::min<std::int64_t>(format.Height, std::int64_t{rows} * size));
    // A bottom-up file starts with the lowest rows, so the unused ones come first and must be read
    // past before any band. In a top-down file they come last and are simply not read.
    if (!reader.TopDown())
        reader.SkipRows(format.Height - needed);
    Raster band = NewCompatibleRaster(format, format.Width, std::min(size, format.Height));
    std::vector<std::uint8_t*> bandRows;
    for (std::int32_t i = 0; i < rows; ++i) {
        // Top-down files hold the rows of cells from the top, others from the bottom.
        const std::int32_t row = reader.TopDown() ? i : rows - 1 - i;
        // height is below size only for a row of cells that the picture's edge cuts. That is the
        // last band of a top-down file but the first of a bottom-up one.
        const std::int32_t top = row * size;
        const std::int32_t height = std::min(size, needed - top);
        bandRows.clear();
        // The row pointers are listed in file order. For a bottom-up file they run from the band's
        // lowest row upwards, so the band comes out upright and AddCellRow need not know the
        // file's order.
        for (std::int32_t y = 0; y < height; ++y)
            bandRows.push_back(band.Row(reader.TopDown() ? y : height - 1 - y));
        reader.ReadRows(bandRows.data(), height);
        cells.AddCellRow(row, band, 0);
        progress.StepIt();
    }
}

}  // namespace

bool StreamTilesToMap(const ConversionPlan& plan, const std::string& tilesFile, const std::string& mapFile,
                      ProgressDisplay& progress, MessageSink& messages)
{
    RequireDirection(plan, Direction::TilesToMap);
    return WithOutOfMemoryError([&] {
        const TGameInfo& profile = plan.Profile();
        MapSources sources = LoadMapSources(plan, tilesFile);
        const Raster& tiles = RasterOf(sources.tilesPicture);
        // The walk once for its messages and errors, in their order; each band makes its own pairs.
        NoProgress walkProgress;
        // Runs before the map file is created, so an error raised here leaves no file begun. The
        // pairs are dropped, and the separate progress object keeps these steps off the caller's
        // display.
        Walk(
            plan, sources.index, sources.reach, walkProgress, messages,
            [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}, [] {});
        const Raster format = CompatibleFormat(tiles, MapPixelsWide(profile), MapPixelsHigh(profile));
        if (format.Empty())
            return false;
        const std::int32_t size = profile.TileSize;
        // Rounds up so that a partial row of cells still gets a band: 100 pixels at size 32 give
        // (100 + 31) / 32 = 4 bands, the lowest 4 rows high.
        const std::int32_t rows = static_cast<std::int32_t>((std::int64_t{format.Height} + size - 1) / size);
        progress.SetMax(rows);
        progress.SetStep(1);
        WithFileName(mapFile, [&] {
            const std::unique_ptr<PictureRowWriter> writer = CreatePictureRows(format, mapFile);
            Raster band = NewCompatibleRaster(tiles, format.Width, std::min(size, format.Height));
            // Rows of cells in the order the file holds their rows.
            for (std::int32_t i = 0; i < rows; ++i) {
                const std::int32_t row = writer->TopDown() ? i : rows - 1 - i;
                const std::int32_t height = std::min(size, format.Height - row * size);
                // The band is reused, so cells without a whole tile would show the previous band's
                // pixels. The first band is still blank from its creation, and a fully covered row
                // overwrites everything, so both skip the clearing.
                if (i != 0 && !CoveredWhole(plan, sources, row))
                    std::fill(band.Pixels.begin(), band.Pixels.end(), std::uint8_t{0});
                PairsInRow(plan, sources.index.View(), sources.reach, row,
                           [&](std::int32_t mx, std::int32_t, std::int32_t tx, std::int32_t ty) {
                               // The band holds a single row of cells, so the destination row is 0
                               // whatever the map row is.
                               CopySquare(profile, tiles, tx, ty, band, mx, 0);
                           });
                writer->WriteRows(band, 0, height);
                progress.StepIt();
            }
            // Reached only after every band has been written.
            writer->Commit();
        });
        progress.SetPosition(0);
        progress.Finished();
        return true;
    });
}

SaveReport StreamMapToTiles(const ConversionPlan& plan, const std::string& mapFile, const std::string& tilesFile,
                            const BaseTileset& base, ProgressDisplay& progress, MessageSink& messages)
{
    RequireDirection(plan, Direction::MapToTiles);
    return WithOutOfMemoryError([&] {
        // The name is checked before the map is opened, so an unsuitable one fails before the long
        // read.
        RequireTilesetFileName(tilesFile);
        const std::unique_ptr<PictureRowReader> reader = OpenPictureRows(mapFile);
        const Raster& map = reader->Format();
        NoProgress walkProgress;
        TilesetCut cut(plan, map, base, walkProgress, messages);
        // Only the reading runs under the map's file name. Finish deals with the tileset file and
        // stays outside; it needs all rows of cells to have been added.
        WithFileName(mapFile, [&] { ReadCellRows(*reader, cut.Cells(), plan.Profile().TileSize, progress); });
        SaveReport report = cut.Finish(tilesFile);
        progress.SetPosition(0);
        progress.Finished();
        return report;
    });
}

TilesetSavePlan StreamMapToNewTiles(const ConversionPlan& plan, const std::string& mapFile,
                                    const std::string& tilesFile, const std::string& indexFile, const BaseTileset& base,
                                    ProgressDisplay& progress)
{
    RequireDirection(plan, Direction::MapToTiles);
    return WithOutOfMemoryError([&] {
        RequireTilesetFileName(tilesFile);
        const std::unique_ptr<PictureRowReader> reader = OpenPictureRows(mapFile);
        TilesetSavePlanner planner(plan, reader->Format(), BaseRaster(base, plan.Profile()));
        WithFileName(mapFile, [&] { ReadCellRows(*reader, planner, plan.Profile().TileSize, progress); });
        // Planning needs every painted cell, so it follows the complete read. Write then carries
        // out the same plan that is returned, so what the caller reports matches what was written.
        TilesetSavePlan result = planner.Plan(SaveRule::NewTiles);
        planner.Write(result, tilesFile, indexFile);
        progress.SetPosition(0);
        progress.Finished();
        return result;
    });
}

}  // namespace tesselvar
