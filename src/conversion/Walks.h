// The two walks that pair every map cell with a tileset tile, in cell order:
// column by column from the left, top to bottom within a column.
// Each walk calls
//   pair(mapColumn, mapRow, tileColumn, tileRow)  for every cell it visits,
//   columnDone()                                  when a map column's last row has been visited,
// and the sequential walk also
//   outOfTiles()                                  when its tile cursor has gone a row past the tileset.
//
// The conversions walk with a CopyReach: pairs that cannot copy a pixel are left
// out, and the walk passes over them without visiting them one by one, reporting
// the columns they complete in bulk through columnsDone(count) (count >= 1) and
// every outOfTiles() exactly where the cell-by-cell walk has it. Only the pairs
// differ from that walk; the order of completions and messages is the same.
#pragma once

#include "conversion/ConversionPlan.h"
#include "conversion/IndexTable.h"
#include "conversion/ProfileChecks.h"
#include "conversion/Reporting.h"
#include "platform/Errors.h"
#include "profiles/GameInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace tesselvar {

// Tile number n lies in column n mod tilesWidth, row n div tilesWidth, truncating toward zero.
// A tilesWidth of 0 raises "Division by zero"; a negative one is refused by CheckProfile.
inline void TilePosition(std::int32_t n, std::int32_t tilesWidth, std::int32_t& column, std::int32_t& row)
{
    if (tilesWidth == 0)
        throw Error(Messages::DivisionByZero);
    if (tilesWidth == -1) {  // the one quotient that does not fit 32 bits
        column = 0;
        row = n == std::numeric_limits<std::int32_t>::min() ? std::numeric_limits<std::int32_t>::max() : -n;
        return;
    }
    column = n % tilesWidth;
    row = n / tilesWidth;
}

// How far the copies of a conversion reach, in cells and tiles counted from 0: a map
// cell or a tileset tile at or past these numbers, or at a negative one, covers no
// pixel of its raster, so a pair that names it copies nothing. The default reaches
// everything, negative numbers included.
struct CopyReach {
    static constexpr std::int64_t Unbounded = std::numeric_limits<std::int64_t>::max();
    std::int64_t MapColumns = Unbounded;
    std::int64_t MapRows = Unbounded;
    std::int64_t TileColumns = Unbounded;
    std::int64_t TileRows = Unbounded;

    bool Bounded() const
    {
        return MapColumns != Unbounded || MapRows != Unbounded || TileColumns != Unbounded || TileRows != Unbounded;
    }
    bool Reaches(std::int64_t mx, std::int64_t my, std::int64_t tx, std::int64_t ty) const
    {
        return !Bounded() || (mx >= 0 && my >= 0 && tx >= 0 && ty >= 0 && mx < MapColumns && my < MapRows &&
                              tx < TileColumns && ty < TileRows);
    }
};

// The reach of copies between a map raster and a tileset raster of these sizes in
// pixels: every square that meets a raster, whole or in part. TileSize must be positive.
inline CopyReach ReachOf(const TGameInfo& game, std::int64_t mapWidth, std::int64_t mapHeight, std::int64_t tilesWidth,
                         std::int64_t tilesHeight)
{
    const std::int64_t size = game.TileSize;
    const auto squares = [size](std::int64_t pixels) { return pixels > 0 ? (pixels + size - 1) / size : 0; };
    return CopyReach{squares(mapWidth), squares(mapHeight), squares(tilesWidth), squares(tilesHeight)};
}

// Driven by the table: one entry of IndexSize bytes per cell, as far as the table
// goes, past the map's last column too. A trailing partial entry is ignored. Of the
// table the walk reads only what the view holds (see IndexTableView): the cells
// beyond it lie outside the reach, and the columns they complete are counted from the
// table's length. Column numbers stop at the 32-bit range: no entry past the last
// such column is visited or counted.
template <typename PairFn, typename ColumnsFn>
void IndexedWalk(const TGameInfo& game, const IndexTableView& table, const CopyReach& reach, PairFn&& pair,
                 ColumnsFn&& columnsDone)
{
    if (game.IndexSize < 1 || game.MapHeight < 1)
        CheckProfile(game, Direction::TilesToMap, true);  // refuses such a profile: the walk could not advance
    const std::uint64_t entrySize = static_cast<std::uint64_t>(game.IndexSize);
    const std::uint64_t height = static_cast<std::uint64_t>(game.MapHeight);
    constexpr std::uint64_t columnNumbers = std::uint64_t{1} << 31;
    const std::uint64_t entries = std::min(table.TableSize / entrySize, columnNumbers * height);
    if (entries == 0)
        return;
    if (game.TilesWidth == 0)
        throw Error(Messages::DivisionByZero, ZeroTilesWidthDetail(game));  // what placing the first entry raises
    const std::uint64_t complete = entries / height;
    const std::uint64_t columns =
        std::min(static_cast<std::uint64_t>(std::max<std::int64_t>(table.Columns, 0)), (entries + height - 1) / height);
    const std::uint64_t rows = static_cast<std::uint64_t>(std::clamp<std::int64_t>(table.Rows, 0, game.MapHeight));
    const std::uint8_t* entry = table.Data;
    for (std::uint64_t mx = 0; mx < columns; ++mx) {
        const std::uint64_t inColumn = std::min(height, entries - mx * height);
        const std::uint64_t held = std::min(rows, inColumn);
        for (std::uint64_t my = 0; my < held; ++my, entry += entrySize) {
            const std::int32_t n = ReadIndexValue(entry, game.IndexSize);
            std::int32_t tx;
            std::int32_t ty;
            TilePosition(n, game.TilesWidth, tx, ty);
            if (reach.Reaches(static_cast<std::int64_t>(mx), static_cast<std::int64_t>(my), tx, ty))
                pair(static_cast<std::int32_t>(mx), static_cast<std::int32_t>(my), tx, ty);
        }
        if (inColumn == height)
            columnsDone(std::uint64_t{1});
    }
    const std::uint64_t walked = std::min(columns, complete);
    if (complete > walked)
        columnsDone(complete - walked);
}

// The walk over the whole of data (size bytes), every pair and every column one by one.
template <typename PairFn, typename ColumnFn>
void IndexedWalk(const TGameInfo& game, const std::uint8_t* data, std::size_t size, PairFn&& pair,
                 ColumnFn&& columnDone)
{
    const IndexTableView all{data, size, CopyReach::Unbounded, std::max(game.MapHeight, 0)};
    IndexedWalk(game, all, CopyReach{}, pair, [&](std::uint64_t count) {
        for (; count > 0; --count)
            columnDone();
    });
}

// The sequential walk's tile cursor, counted in cells walked: after n cells the
// cursor names tile n (column n mod width, row n div width, width = TilesWidth, or 1
// when below 1). Cells that pair with nothing are passed over in one step per event
// instead of one per cell.
//
// Invariants, with n = Walked():
// - every column completion and "Error!" of the cells before n has been reported, in
//   walk order, and none of a later cell;
// - a column completes with the cell that brings the count to a multiple of MapHeight;
// - the cursor wraps to the next tile row with the cell that brings the count to a
//   multiple of width; the wrap says "Error!" when it reaches a row below TilesHeight,
//   that is from the count width * (TilesHeight + 1) on (from the first wrap when
//   TilesHeight is below 1);
// - within one cell, its "Error!" comes before its column's completion;
// - the cell whose wrap would pass tile row 2^31 - 1 (the count width * 2^31) ends the
//   walk: neither its "Error!" nor its completion is reported.
class SequentialCursor {
public:
    explicit SequentialCursor(const TGameInfo& game)
        : width_(std::max<std::int64_t>(game.TilesWidth, 1)), height_(game.MapHeight),
          firstMessageRow_(std::max<std::int64_t>(1, std::int64_t{game.TilesHeight} + 1)), end_(width_ << 31)
    {}

    std::int64_t Walked() const { return walked_; }
    // The tile the cursor names: that of the cell at position Walked().
    std::int32_t TileColumn() const { return static_cast<std::int32_t>(walked_ % width_); }
    std::int32_t TileRow() const { return static_cast<std::int32_t>(walked_ / width_); }

    // Walks on to `count` cells walked (count >= Walked()), reporting the completions
    // (columnsDone(n), n >= 1) and messages of the cells passed, in order. The messages
    // that no completion separates come in one call, outOfTiles(n) (n >= 1), or one
    // outOfTiles() each where it takes no count: their number is worked out, not
    // stepped through. False where the walk ends on the way.
    template <typename ColumnsFn, typename OutOfTilesFn>
    bool WalkTo(std::int64_t count, ColumnsFn&& columnsDone, OutOfTilesFn&& outOfTiles)
    {
        while (walked_ < count) {
            const std::int64_t wrap = NextMessageOrEnd();
            if (wrap > count) {
                CompleteTo(count, columnsDone);
                return true;
            }
            CompleteTo(wrap - 1, columnsDone);
            if (wrap == end_)
                return false;
            // This message and the next ones up to the next completion, which comes after them.
            const std::int64_t completion = (wrap + height_ - 1) / height_ * height_;
            const std::int64_t last = std::min({count, completion, end_ - 1});
            const std::int64_t messages = (last - wrap) / width_ + 1;
            if constexpr (std::is_invocable_v<OutOfTilesFn, std::uint64_t>) {
                outOfTiles(static_cast<std::uint64_t>(messages));
            } else {
                for (std::int64_t m = 0; m < messages; ++m)
                    outOfTiles();
            }
            CompleteTo(wrap + (messages - 1) * width_, columnsDone);
        }
        return true;
    }

private:
    // The count after Walked() at which the next wrap says "Error!", or the end if it comes first.
    std::int64_t NextMessageOrEnd() const
    {
        return std::min(width_ * std::max(walked_ / width_ + 1, firstMessageRow_), end_);
    }

    // Moves the count on to `count`, reporting the columns the cells passed complete.
    template <typename ColumnsFn>
    void CompleteTo(std::int64_t count, ColumnsFn&& columnsDone)
    {
        const std::int64_t columns = count / height_ - walked_ / height_;
        if (columns > 0)
            columnsDone(static_cast<std::uint64_t>(columns));
        walked_ = count;
    }

    std::int64_t width_;
    std::int64_t height_;           // MapHeight, at least 1
    std::int64_t firstMessageRow_;  // the first tile row whose wrap says "Error!"
    std::int64_t end_;
    std::int64_t walked_ = 0;
};

// Tile k for the cell at position k in cell order, over the whole map. After the
// tile cursor wraps to a row below TilesHeight, outOfTiles() is called and the walk
// goes on. Tile rows stop at the 32-bit range: the walk ends where the cursor would
// pass the last one. A TilesWidth below 1 moves the cursor down a row at every cell.
//
// Only cells within the reach are visited one by one (SequentialCursor passes over
// the rest): those of the columns and rows of the map in reach, before the first
// cell whose tile lies below the tile rows in reach.
template <typename PairFn, typename ColumnsFn, typename OutOfTilesFn>
void SequentialWalk(const TGameInfo& game, const CopyReach& reach, PairFn&& pair, ColumnsFn&& columnsDone,
                    OutOfTilesFn&& outOfTiles)
{
    const std::int64_t mapWidth = game.MapWidth;
    const std::int64_t height = game.MapHeight;
    if (mapWidth < 1)
        return;
    if (height < 1) {
        columnsDone(static_cast<std::uint64_t>(mapWidth));  // columns without cells
        return;
    }
    const std::int64_t width = std::max<std::int64_t>(game.TilesWidth, 1);
    // Pairs can only come from cells before this one: later ones take tiles below the reach.
    const std::int64_t reachedCells =
        reach.TileRows >= CopyReach::Unbounded / width ? CopyReach::Unbounded : width * reach.TileRows;
    const std::int64_t columns = std::min(mapWidth, reach.MapColumns);
    const std::int64_t rows = std::min(height, reach.MapRows);
    SequentialCursor cursor(game);
    for (std::int64_t mx = 0; mx < columns && cursor.Walked() < reachedCells; ++mx) {
        const std::int64_t top = cursor.Walked();  // the column's first cell
        const std::int64_t end = std::min(top + rows, reachedCells);
        while (cursor.Walked() < end) {
            const std::int64_t my = cursor.Walked() - top;
            if (reach.Reaches(mx, my, cursor.TileColumn(), cursor.TileRow()))
                pair(static_cast<std::int32_t>(mx), static_cast<std::int32_t>(my), cursor.TileColumn(),
                     cursor.TileRow());
            if (!cursor.WalkTo(cursor.Walked() + 1, columnsDone, outOfTiles))
                return;
        }
        if (!cursor.WalkTo(top + height, columnsDone, outOfTiles))
            return;
    }
    cursor.WalkTo(mapWidth * height, columnsDone, outOfTiles);
}

// The walk over every cell of the map, every pair and every column one by one.
template <typename PairFn, typename ColumnFn, typename OutOfTilesFn>
void SequentialWalk(const TGameInfo& game, PairFn&& pair, ColumnFn&& columnDone, OutOfTilesFn&& outOfTiles)
{
    SequentialWalk(
        game, CopyReach{}, pair,
        [&](std::uint64_t count) {
            for (; count > 0; --count)
                columnDone();
        },
        outOfTiles);
}

inline const char* const OutOfTilesMessage = "Error!";

// The walk of a conversion: the indexed walk over index (read from the plan's index
// table) for an indexed plan, else the sequential walk, each passing over pairs
// outside reach that copy nothing. The progress display steps once per completed
// map column; before each run of "Error!" messages the copies gathered so far are made
// (flush), and the run goes to the sink in one ShowMessages call.
template <typename PairFn, typename FlushFn>
void Walk(const ConversionPlan& plan, const IndexTable& index, const CopyReach& reach, ProgressDisplay& progress,
          MessageSink& messages, PairFn&& pair, FlushFn&& flush)
{
    const TGameInfo& profile = plan.Profile();
    progress.SetMax(profile.MapWidth);
    progress.SetStep(1);
    const auto columnsDone = [&](std::uint64_t columns) { progress.StepBy(columns); };
    if (plan.Indexed()) {
        IndexedWalk(profile, index.View(), reach, pair, columnsDone);
        return;
    }
    SequentialWalk(profile, reach, pair, columnsDone, [&](std::uint64_t count) {
        flush();
        messages.ShowMessages(OutOfTilesMessage, count);
    });
}

// At most how many pairs the walk names: one per cell within reach, and no more than
// the index table has entries or, sequential, the reach has tiles.
inline std::uint64_t MostPairs(const ConversionPlan& plan, const IndexTable& index, const CopyReach& reach)
{
    const TGameInfo& profile = plan.Profile();
    const auto cells =
        static_cast<std::uint64_t>(std::min<std::int64_t>(reach.MapColumns, std::max(profile.MapWidth, 0))) *
        static_cast<std::uint64_t>(std::min<std::int64_t>(reach.MapRows, std::max(profile.MapHeight, 0)));
    const std::uint64_t entries = index.TableSize / static_cast<std::uint64_t>(std::max(profile.IndexSize, 1));
    const std::uint64_t tiles = static_cast<std::uint64_t>(std::min<std::int64_t>(reach.TileColumns, 1 << 30)) *
                                static_cast<std::uint64_t>(std::min<std::int64_t>(reach.TileRows, 1 << 30));
    const std::uint64_t named = plan.Indexed() ? entries : tiles;
    return std::min(cells, named);
}

}  // namespace tesselvar
