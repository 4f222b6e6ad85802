/*
 * Plans how a painted map goes back into a tileset and its index table, then writes both. Rows of
 * cells come first; each distinct cell picture is stored once under a content number. Over a base,
 * cells that differ from their tile are grouped by tile and content, and each group changes,
 * reuses or fills a tile or is left out. Without a base, distinct cells are numbered from 0. Give
 * the rows before Plan, and pass Write a plan from the same planner, because the plan refers to
 * that planner's content numbers.
 */
#include "conversion/TilesetSavePlan.h"

#include "conversion/CellBlocks.h"
#include "conversion/CellDifferences.h"
#include "conversion/IndexTable.h"
#include "conversion/IndexTableEdits.h"
#include "conversion/StackedTiles.h"
#include "conversion/TileContents.h"
#include "conversion/TileGrid.h"
#include "conversion/Walks.h"
#include "platform/Errors.h"
#include "platform/Picture.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <unordered_map>

namespace tesselvar {

const char* OutcomeName(CellOutcome outcome)
{
    switch (outcome) {
    case CellOutcome::InPlace: return "in-place";
    case CellOutcome::Reused: return "reused";
    case CellOutcome::New: return "new";
    case CellOutcome::LeftOut: return "left-out";
    case CellOutcome::Overruled: return "overruled";
    }
    return "";
}

bool TilesetSavePlan::SharedTilesPainted() const
{
    // Sums the outcomes other than InPlace. If two entries name a tile and one of their cells is
    // painted, SaveRule::NewTiles moves that cell and it counts here; if both are painted alike,
    // they stay InPlace and do not.
    return totals_.CellsReused + totals_.CellsNew + totals_.CellsLeftOut + totals_.CellsOverruled > 0;
}

bool TilesetSavePlan::ChangesFiles() const
{
    // Reused cells count because they can change the index table while no tile changes. Left-out
    // cells keep their old number, so on their own they change neither file.
    return fromScratch_ || totals_.TilesChanged + totals_.NewTiles + totals_.CellsReused > 0;
}

namespace {

// Reads a whole number of the list; false when the text does not hold one.
bool ReadNumber(const std::string& text, std::size_t& at, std::int64_t& value)
{
    while (at < text.size() && text[at] == ' ')
        ++at;
    const std::size_t start = at;
    value = 0;
    // The limit is tested before each digit, so value cannot overflow 64 bits. For 2147483648 the
    // last digit takes value past the 32-bit maximum, the loop stops and the final test refuses
    // the number.
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && value <= std::numeric_limits<std::int32_t>::max())
        value = value * 10 + (text[at++] - '0');
    while (at < text.size() && text[at] == ' ')
        ++at;
    // Leading spaces were skipped before start was set, so at > start proves that at least one
    // digit was read.
    return at > start && value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

FreeTileNumbers::FreeTileNumbers(const std::string& text)
{
    // A blank list leaves ranges_ empty, which Allows takes as permission for every tile number.
    if (text.find_first_not_of(' ') == std::string::npos)
        return;
    std::size_t at = 0;
    // For 200-255,300 the first pass stores {200, 255} and steps over the comma, and the second
    // stores {300, 300} and returns at the end of the text. A trailing comma is an error, because
    // the next pass finds no digit.
    while (true) {
        std::int64_t first = 0;
        std::int64_t last = 0;
        bool ok = ReadNumber(text, at, first);
        last = first;
        if (ok && at < text.size() && text[at] == '-') {
            ++at;
            ok = ReadNumber(text, at, last) && last >= first;
        }
        if (!ok)
            throw Error("FreeTiles=" + text + " is not a list of tile numbers and ranges",
                        "Write it like 200-255,300: numbers from 0, a range as first-last, separated by commas");
        ranges_.emplace_back(first, last);
        if (at == text.size())
            return;
        if (text[at] != ',')
            throw Error("FreeTiles=" + text + " is not a list of tile numbers and ranges",
                        "Write it like 200-255,300: numbers from 0, a range as first-last, separated by commas");
        ++at;
    }
}

bool FreeTileNumbers::Allows(std::int64_t tile) const
{
    return ranges_.empty() || std::any_of(ranges_.begin(), ranges_.end(),
                                          [tile](const auto& r) { return tile >= r.first && tile <= r.second; });
}

namespace {

// A cell that differs from its tile in the base: the tile its entry names, the number of its new
// picture in the content store, and how many repainted pixels the tile format could only
// approximate.
struct PaintedRecord {
    std::int32_t column, row, tile, content, offPalette;
};

// The planner's groups: the painted cells of one tile with one content.
struct Group {
    std::int32_t tile, content;
    std::int64_t cells = 0;
    std::size_t first = 0;  // its first cell, in cell order
    // A group that keeps its tile's number never has this set again, so InPlace must remain the
    // starting value.
    CellOutcome outcome = CellOutcome::InPlace;
    std::int32_t newTile = -1;
};

std::uint64_t GroupKey(std::int32_t tile, std::int32_t content)
{
    // The tile fills the high half and the content the low half: tile 3 with content 5 gives
    // 0x0000000300000005. The casts to 32 unsigned bits stop a sign extension of one half from
    // spilling into the other.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(tile)) << 32) | static_cast<std::uint32_t>(content);
}

}  // namespace

struct TilesetSavePlanner::State {
    TGameInfo game;
    Raster mapFormat;
    // Not owned, and null selects planning from scratch. The raster must outlive the planner,
    // because Write copies it again.
    const Raster* base = nullptr;
    std::int32_t size = 0;
    std::int64_t tiles = 0;
    CopyReach reach;
    std::optional<CellBlocks> blocks;
    // Over a base: the index table and the base's tiles.
    std::optional<IndexBytes> source;
    IndexTable index;
    std::uint64_t stride = 0;   // entries between columns in index.Bytes
    std::uint64_t entries = 0;  // whole entries of the table
    std::uint64_t entrySize = 1;
    std::vector<std::uint32_t> named;
    std::optional<StackedLayout> layout;
    Raster stackedBase;
    // Must stay declared before contents, whose constructor takes it: members are initialised in
    // declaration order.
    Raster tileFormat;
    TileContents contents;
    std::vector<PaintedRecord> painted;
    // Appending a record clears this, and SortPainted sets it again, so planning twice without new
    // rows sorts only once.
    bool sorted = true;
    // Without a base: per map cell, its content.
    std::vector<std::int32_t> cellContent;

    State(const TGameInfo& g, const Raster& map, const Raster* b)
        : game(g), mapFormat(CompatibleFormat(map, map.Width, map.Height)), base(b), size(g.TileSize),
          tileFormat(CompatibleFormat(b ? *b : map, g.TileSize, g.TileSize)), contents(tileFormat, g.TileSize)
    {
        // Negative dimensions count as 0, and the product is formed in 64 bits so that it cannot
        // overflow.
        tiles = std::int64_t{std::max(g.TilesWidth, 0)} * std::max(g.TilesHeight, 0);
        reach = ReachOf(game, map.Width, map.Height, TilesPixelsWide(game), TilesPixelsHigh(game));
        blocks.emplace(game, map.Width, map.Height, std::max(g.TilesWidth, 0), std::max(g.TilesHeight, 0));
    }

    void StartFromTable(IndexBytes table, IndexTable useful, std::uint64_t columnStride)
    {
        source.emplace(std::move(table));
        index = std::move(useful);
        stride = columnStride;
        // At least 1, so that the division below is defined whatever IndexSize holds.
        entrySize = static_cast<std::uint64_t>(std::max(game.IndexSize, 1));
        entries = index.TableSize / entrySize;
        if (!base) {
            cellContent.assign(static_cast<std::size_t>(std::max(game.MapWidth, 0)) *
                                   static_cast<std::size_t>(std::max(game.MapHeight, 0)),
                               -1);
            // The blank tile goes in first and so has content number 0. PlanFromScratch and Write
            // rely on this when they turn the -1 of a cell that no row filled into 0.
            std::vector<std::uint8_t> blank(contents.Bytes(), 0);
            contents.FindOrAdd(blank.data());
            return;
        }
        named = CountEntries(*source, game, tiles);
        layout.emplace(size, *base);
        stackedBase = layout->Stack(*base);
    }

    // The entry of cell (mx, my) in the useful part, or nullptr.
    const std::uint8_t* Entry(std::int64_t mx, std::int64_t my) const
    {
        const auto column = static_cast<std::uint64_t>(mx);
        // The table runs column by column, and the subtraction gives the entries left from this
        // column's start. With 25 entries and a MapHeight of 10, column 2 has 5 left, so my = 4 is
        // found and my = 5 gives nullptr.
        if (mx >= index.Columns || my >= index.Rows ||
            static_cast<std::uint64_t>(my) >= entries - column * static_cast<std::uint64_t>(game.MapHeight))
            return nullptr;
        // The test above counts in the table's full columns of MapHeight entries, but the address
        // uses stride, since the bytes held may keep fewer rows of each column.
        return index.Bytes.data() + (column * stride + static_cast<std::uint64_t>(my)) * entrySize;
    }

    void PaintedRow(std::int32_t row, const Raster& rows, std::int32_t top);
    void ScratchRow(std::int32_t row, const Raster& rows, std::int32_t top);
    void SortPainted();
    TilesetSavePlan PlanOverBase(SaveRule rule);
    TilesetSavePlan PlanFromScratch() const;
};

// Cells over a base: a cell that differs from its tile is painted; its content is the
// tile in the base with the part inside the map repainted, each pixel of another
// colour than the base's there taking the nearest colour of the base's format.
void TilesetSavePlanner::State::PaintedRow(std::int32_t row, const Raster& rows, std::int32_t top)
{
    if (tiles == 0)
        return;
    const ColourCompare compare(rows, stackedBase);
    const RowDecoder decodeMap(rows);
    const RowDecoder decodeBase(stackedBase);
    const RowDecoder decodeTile(tileFormat);
    RowEncoder encode(tileFormat);
    std::vector<std::uint8_t> content(contents.Bytes());
    std::vector<std::uint8_t> mapped(contents.RowBytes() + 8);
    std::uint32_t colors[ChunkPixels];
    std::uint32_t baseColors[ChunkPixels];
    std::uint32_t written[ChunkPixels];
    for (std::int64_t mx = 0; mx < index.Columns; ++mx) {
        const std::uint8_t* entry = Entry(mx, row);
        if (!entry)
            continue;
        const std::int32_t n = ReadIndexValue(entry, game.IndexSize);
        // An entry that names no tile of the tileset has nothing to compare with or repaint, so
        // its cell never counts as painted.
        if (n < 0 || n >= tiles)
            continue;
        CellPair pair{static_cast<std::int32_t>(mx), row, 0, 0};
        TilePosition(n, game.TilesWidth, pair.tileColumn, pair.tileRow);
        const Region r = blocks->InsideMap(pair);
        if (r.Empty())
            continue;
        const PixelAt at = layout->Corner(n);
        const std::int32_t x = pair.mapColumn * size;
        if (compare.Same(x + r.x0, top + r.y0, at.X + r.x0, at.Y + r.y0, r.x1 - r.x0, r.y1 - r.y0))
            continue;
        // The content starts as the whole base tile, so the part of an edge cell outside the map
        // keeps the base's pixels and contents can be compared as full tiles.
        contents.Read(stackedBase, at.X, at.Y, content.data());
        std::int32_t off = 0;
        for (std::int32_t y = r.y0; y < r.y1; ++y) {
            std::uint8_t* out = content.data() + static_cast<std::size_t>(y) * contents.RowBytes();
            for (std::int32_t x0 = r.x0; x0 < r.x1; x0 += ChunkPixels) {
                const std::int32_t count = std::min(ChunkPixels, r.x1 - x0);
                decodeMap.Decode(rows.Row(top + y), x + x0, count, colors);
                decodeBase.Decode(stackedBase.Row(at.Y + y), at.X + x0, count, baseColors);
                // The chunk is encoded into a side buffer rather than into the content, so that
                // only pixels of a changed colour are copied over. Decoding it again gives the
                // colours the tile format really produced, which the off-palette count needs.
                encode.Encode(mapped.data(), 0, count, colors);
                decodeTile.Decode(mapped.data(), 0, count, written);
                for (std::int32_t i = 0; i < count; ++i) {
                    if (colors[i] == baseColors[i])
                        continue;  // the base's own index stays (a colour table may hold a colour twice)
                    contents.CopyPixels(mapped.data(), i, out, x0 + i, 1);
                    off += written[i] != colors[i] ? 1 : 0;
                }
            }
        }
        // Equal pictures get the same content number, so later steps can compare numbers instead
        // of pixels when they group cells.
        painted.push_back(PaintedRecord{pair.mapColumn, row, n, contents.FindOrAdd(content.data()), off});
        sorted = false;
    }
}

// Cells without a base: every cell of the map inside the picture, its part outside blank.
void TilesetSavePlanner::State::ScratchRow(std::int32_t row, const Raster& rows, std::int32_t top)
{
    std::vector<std::uint8_t> content(contents.Bytes());
    const std::int64_t columns = std::min<std::int64_t>(game.MapWidth, reach.MapColumns);
    const bool same = SameFormat(rows, tileFormat);
    for (std::int64_t mx = 0; mx < columns; ++mx) {
        const CellPair pair{static_cast<std::int32_t>(mx), row, 0, 0};
        const Region r = blocks->InsideMap(pair);
        if (r.Empty())
            continue;
        // The buffer is reused from cell to cell; without clearing it, a clipped cell would keep
        // the previous cell's pixels in its outer part, and equal cells could look different.
        std::fill(content.begin(), content.end(), std::uint8_t{0});
        const std::int32_t x = pair.mapColumn * size;
        for (std::int32_t y = r.y0; y < r.y1; ++y) {
            std::uint8_t* out = content.data() + static_cast<std::size_t>(y) * contents.RowBytes();
            if (same) {
                contents.CopyPixels(rows.Row(top + y), x + r.x0, out, r.x0, r.x1 - r.x0);
                continue;
            }
            std::uint32_t colors[ChunkPixels];
            const RowDecoder decode(rows);
            RowEncoder encode(tileFormat);
            for (std::int32_t x0 = r.x0; x0 < r.x1; x0 += ChunkPixels) {
                const std::int32_t count = std::min(ChunkPixels, r.x1 - x0);
                decode.Decode(rows.Row(top + y), x + x0, count, colors);
                encode.Encode(out, x0, count, colors);
            }
        }
        // Cells are numbered down each column, as in the index table: with a MapHeight of 10, cell
        // (2, 3) is number 23. Write uses the same number as the entry's position.
        cellContent[static_cast<std::size_t>(mx) * static_cast<std::size_t>(game.MapHeight) +
                    static_cast<std::size_t>(row)] = contents.FindOrAdd(content.data());
    }
}

void TilesetSavePlanner::State::SortPainted()
{
    if (sorted)
        return;
    // Cells arrive row by row, but planning needs column order: it decides which painted cell of a
    // tile is last, which group comes first and so which group gets the lowest free slot.
    std::sort(painted.begin(), painted.end(), [](const PaintedRecord& a, const PaintedRecord& b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    sorted = true;
}

TilesetSavePlan TilesetSavePlanner::State::PlanOverBase(SaveRule rule)
{
    SortPainted();
    TilesetSavePlan plan;
    plan.rule_ = rule;
    PlanTotals& totals = plan.totals_;
    totals.TilesTotal = tiles;
    totals.TilesNamed = std::count_if(named.begin(), named.end(), [](std::uint32_t n) { return n > 0; });
    // -1 means that the tile keeps its pixels from the base; another value is the number of the
    // content it takes.
    plan.tileContent_.assign(static_cast<std::size_t>(tiles), -1);
    // The free slots, lowest first.
    const FreeTileNumbers allowed(game.FreeTiles);
    const std::int64_t largest = LargestIndexValue(game.IndexSize);
    std::vector<std::int32_t> free;
    // A free slot is a tile that no entry names and that the profile's list allows. Tiles beyond
    // the largest index value are passed over because no entry could name them.
    for (std::int64_t t = 0; t < tiles && t <= largest; ++t)
        if (named[static_cast<std::size_t>(t)] == 0 && allowed.Allows(t))
            free.push_back(static_cast<std::int32_t>(t));
    totals.FreeSlots = static_cast<std::int64_t>(free.size());

    // Groups of painted cells by tile and content, in cell order of their first cell.
    std::vector<Group> groups;
    std::vector<std::int32_t> groupOf(painted.size());
    std::unordered_map<std::uint64_t, std::int32_t> groupAt;
    std::vector<std::int64_t> paintedOfTile(static_cast<std::size_t>(tiles), 0);
    std::vector<std::int32_t> groupsOfTile(static_cast<std::size_t>(tiles), 0);
    std::vector<std::int64_t> lastOfTile(static_cast<std::size_t>(tiles), -1);
    // Cells with (tile, content) of (5, 2), (5, 3) and (5, 2) make groups 0 and 1. groupOf becomes
    // 0, 1, 0, group 0 counts two cells, and lastOfTile[5] ends as 2, the last cell in column
    // order.
    for (std::size_t k = 0; k < painted.size(); ++k) {
        const PaintedRecord& c = painted[k];
        const auto [it, added] = groupAt.emplace(GroupKey(c.tile, c.content), static_cast<std::int32_t>(groups.size()));
        if (added) {
            groups.push_back(Group{c.tile, c.content, 0, k});
            ++groupsOfTile[static_cast<std::size_t>(c.tile)];
        }
        groupOf[k] = it->second;
        ++groups[static_cast<std::size_t>(it->second)].cells;
        ++paintedOfTile[static_cast<std::size_t>(c.tile)];
        lastOfTile[static_cast<std::size_t>(c.tile)] = static_cast<std::int64_t>(k);
    }
    std::vector<CellOutcome> outcome(painted.size(), CellOutcome::InPlace);
    std::vector<std::int32_t> newTile(painted.size(), -1);

    if (rule == SaveRule::ChangeSharedTiles) {
        // Each tile takes its last painted cell; cells painted otherwise where both show are overruled.
        for (std::int64_t t = 0; t < tiles; ++t)
            if (lastOfTile[static_cast<std::size_t>(t)] >= 0) {
                plan.tileContent_[static_cast<std::size_t>(t)] =
                    painted[static_cast<std::size_t>(lastOfTile[static_cast<std::size_t>(t)])].content;
                ++totals.TilesChanged;
            }
        for (std::size_t k = 0; k < painted.size(); ++k) {
            const PaintedRecord& c = painted[k];
            // Under this rule each cell keeps its tile number, so Write finds no entry to change
            // and only the tileset differs.
            newTile[k] = c.tile;
            const PaintedRecord& kept = painted[static_cast<std::size_t>(lastOfTile[static_cast<std::size_t>(c.tile)])];
            if (kept.content == c.content)
                continue;
            // Contents that differ may still agree where both cells are visible. If one cell shows
            // x from 0 to 10 and the other from 0 to 16, only 0 to 10 is compared, and a
            // difference beyond that does not overrule the cell.
            const Region a = blocks->InsideMap(CellPair{c.column, c.row, 0, 0});
            const Region b = blocks->InsideMap(CellPair{kept.column, kept.row, 0, 0});
            if (!contents.SameIn(contents.At(c.content), contents.At(kept.content), std::max(a.x0, b.x0),
                                 std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)))
                outcome[k] = CellOutcome::Overruled;
        }
    } else {
        // A tile whose every entry was painted keeps its number for its largest group.
        std::vector<std::int32_t> keeper(static_cast<std::size_t>(tiles), -1);
        for (std::size_t g = 0; g < groups.size(); ++g) {
            const auto t = static_cast<std::size_t>(groups[g].tile);
            // Some entry naming this tile belongs to a cell that was not painted and still needs
            // the old picture. With 3 entries and 2 painted cells, the tile stays as it is and its
            // groups all move.
            if (static_cast<std::uint64_t>(paintedOfTile[t]) < named[t])
                continue;
            // The strict comparison gives a tie to the earlier group: with two groups of 2 cells
            // each, the one whose first cell comes first in column order keeps the number.
            if (keeper[t] < 0 || groups[g].cells > groups[static_cast<std::size_t>(keeper[t])].cells)
                keeper[t] = static_cast<std::int32_t>(g);
        }
        std::vector<std::size_t> moving;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            Group& group = groups[g];
            if (keeper[static_cast<std::size_t>(group.tile)] == static_cast<std::int32_t>(g)) {
                group.newTile = group.tile;
                plan.tileContent_[static_cast<std::size_t>(group.tile)] = group.content;
                ++totals.TilesChanged;
            } else {
                moving.push_back(g);
            }
        }
        if (!moving.empty()) {
            // Every tile of the new tileset by its content, to find one that holds a group's already.
            std::unordered_multimap<std::uint64_t, std::int32_t> holding;
            std::vector<std::uint8_t> tile(contents.Bytes());
            // Answers for the plan as it stands, so its result changes when a slot is filled. Base
            // tiles are read into one shared buffer, whose bytes last only until the next call.
            const auto contentOf = [&](std::int64_t t) -> const std::uint8_t* {
                const std::int32_t id = plan.tileContent_[static_cast<std::size_t>(t)];
                if (id >= 0)
                    return contents.At(id);
                const PixelAt at = layout->Corner(t);
                contents.Read(stackedBase, at.X, at.Y, tile.data());
                return tile.data();
            };
            // Runs after the keepers are chosen, so a moving group can match a tile's new picture
            // and cannot match one that is about to be replaced.
            for (std::int64_t t = 0; t < tiles; ++t)
                holding.emplace(TileContents::Hash(contentOf(t), contents.Bytes()), static_cast<std::int32_t>(t));
            std::vector<bool> taken(static_cast<std::size_t>(tiles), false);
            std::size_t nextFree = 0;
            for (const std::size_t g : moving) {
                Group& group = groups[g];
                const std::uint8_t* wanted = contents.At(group.content);
                const std::uint64_t hash = TileContents::Hash(wanted, contents.Bytes());
                std::int32_t found = -1;
                const auto [first, last] = holding.equal_range(hash);
                // Equal hashes do not prove equal pictures, hence the byte comparison. The
                // container's order among equal keys carries no meaning, so the lowest matching
                // tile number is taken to keep the result stable.
                for (auto it = first; it != last; ++it)
                    if ((found < 0 || it->second < found) &&
                        std::memcmp(contentOf(it->second), wanted, contents.Bytes()) == 0)
                        found = it->second;
                if (found >= 0) {
                    group.outcome = CellOutcome::Reused;
                    group.newTile = found;
                    // The match may itself be a free slot. Marking it stops a later group from
                    // filling it and destroying the picture these cells now use.
                    taken[static_cast<std::size_t>(found)] = true;
                    continue;
                }
                // Counted before looking for a slot, so groups that end up left out are included
                // and the total can exceed NewTiles.
                ++totals.TilesNeeded;
                while (nextFree < free.size() && taken[static_cast<std::size_t>(free[nextFree])])
                    ++nextFree;
                if (nextFree == free.size()) {
                    group.outcome = CellOutcome::LeftOut;
                    // Without a slot the group's cells keep their old tile number, so their
                    // entries stay as they are. The loop goes on, since a later group may still
                    // find its picture in an existing tile.
                    group.newTile = group.tile;
                    continue;
                }
                const std::int32_t slot = free[nextFree++];
                // The old hash must be taken before tileContent_ changes below, since contentOf
                // would then return the new picture and the slot's old entry would not be found.
                const std::uint64_t oldHash = TileContents::Hash(contentOf(slot), contents.Bytes());
                for (auto [it, end] = holding.equal_range(oldHash); it != end; ++it)
                    if (it->second == slot) {
                        // Erasing invalidates the iterator, so the loop must end here; a slot has
                        // one entry in holding.
                        holding.erase(it);
                        break;
                    }
                plan.tileContent_[static_cast<std::size_t>(slot)] = group.content;
                // From now on, a group of another tile with the same picture finds this slot and
                // becomes Reused instead of using up a second one.
                holding.emplace(hash, slot);
                taken[static_cast<std::size_t>(slot)] = true;
                plan.filled_.push_back(slot);
                group.outcome = CellOutcome::New;
                group.newTile = slot;
            }
            std::sort(plan.filled_.begin(), plan.filled_.end());
            totals.NewTiles = static_cast<std::int64_t>(plan.filled_.size());
        }
        for (std::size_t k = 0; k < painted.size(); ++k) {
            const Group& group = groups[static_cast<std::size_t>(groupOf[k])];
            outcome[k] = group.outcome;
            newTile[k] = group.newTile;
        }
    }

    plan.cells_.reserve(painted.size());
    for (std::size_t k = 0; k < painted.size(); ++k) {
        const PaintedRecord& c = painted[k];
        plan.cells_.push_back(PlannedCell{c.column, c.row, c.tile, newTile[k], outcome[k], c.offPalette});
        ++totals.CellsPainted;
        switch (outcome[k]) {
        case CellOutcome::InPlace: ++totals.CellsInPlace; break;
        case CellOutcome::Reused: ++totals.CellsReused; break;
        case CellOutcome::New: ++totals.CellsNew; break;
        case CellOutcome::LeftOut: ++totals.CellsLeftOut; break;
        case CellOutcome::Overruled: ++totals.CellsOverruled; break;
        }
        // A left-out or overruled cell does not get its own picture in the saved map, so its
        // approximated pixels are not part of the result.
        if (outcome[k] != CellOutcome::LeftOut && outcome[k] != CellOutcome::Overruled)
            totals.OffPalettePixels += c.offPalette;
    }
    return plan;
}

// Without a base: the map's distinct cells take tile numbers in cell order of their
// first appearance, as far as the tileset and an entry reach.
TilesetSavePlan TilesetSavePlanner::State::PlanFromScratch() const
{
    TilesetSavePlan plan;
    plan.rule_ = SaveRule::NewTiles;
    plan.fromScratch_ = true;
    PlanTotals& totals = plan.totals_;
    totals.TilesTotal = tiles;
    // Numbers start at 0, so a largest index value of 255 allows 256 tiles, or fewer when the
    // tileset is smaller.
    totals.FreeSlots = std::min(tiles, LargestIndexValue(game.IndexSize) + 1);
    plan.tileContent_.assign(static_cast<std::size_t>(tiles), -1);
    plan.contentTile_.assign(static_cast<std::size_t>(contents.Count()), -1);
    std::vector<bool> seen(static_cast<std::size_t>(contents.Count()), false);
    const std::size_t height = static_cast<std::size_t>(std::max(game.MapHeight, 0));
    // With two slots, cells A, B, A, C give A tile 0 and B tile 1, reuse tile 0 for the second A
    // and leave C out. TilesNeeded is then 3 and NewTiles 2.
    for (std::size_t k = 0; k < cellContent.size(); ++k) {
        const auto id = static_cast<std::size_t>(std::max(cellContent[k], 0));
        ++totals.CellsPainted;
        if (!seen[id]) {
            seen[id] = true;
            ++totals.TilesNeeded;
            if (totals.NewTiles < totals.FreeSlots) {
                const auto t = static_cast<std::int32_t>(totals.NewTiles++);
                plan.contentTile_[id] = t;
                plan.tileContent_[static_cast<std::size_t>(t)] = static_cast<std::int32_t>(id);
                plan.filled_.push_back(t);
                ++totals.CellsNew;
                continue;
            }
        }
        // A content seen before but never given a tile still has -1 here, so each of its further
        // cells is left out too.
        if (plan.contentTile_[id] >= 0) {
            ++totals.CellsReused;
            continue;
        }
        ++totals.CellsLeftOut;
        // Turns the cell number back into column and row. A height of 0 cannot divide here,
        // because cellContent is then empty. The new tile 0 matches what Write puts in the entry.
        plan.cells_.push_back(PlannedCell{static_cast<std::int32_t>(k / height), static_cast<std::int32_t>(k % height),
                                          -1, 0, CellOutcome::LeftOut, 0});
    }
    totals.TilesNamed = totals.NewTiles;
    return plan;
}

TilesetSavePlanner::TilesetSavePlanner(const ConversionPlan& plan, const Raster& map, const Raster* base)
    : state_(std::make_unique<State>(plan.Profile(), map, base))
{
    RequireDirection(plan, Direction::MapToTiles);
    if (!plan.Indexed())
        throw std::invalid_argument("the save's plan needs an index table");
    State& s = *state_;
    IndexTable useful;
    // Without a base the old entries are not consulted, because Write makes a new table from the
    // cells' contents.
    if (base)
        useful = ReadIndexTable(plan.IndexFile(), s.game, s.reach.MapColumns, s.reach.MapRows);
    const std::uint64_t stride = static_cast<std::uint64_t>(std::max<std::int64_t>(useful.Rows, 0));
    s.StartFromTable(IndexBytes(plan.IndexFile()), std::move(useful), stride);
}

TilesetSavePlanner::TilesetSavePlanner(const TGameInfo& game, const Raster& map, const Raster* base,
                                       const std::vector<std::uint8_t>& indexTable)
    : state_(std::make_unique<State>(game, map, base))
{
    State& s = *state_;
    IndexTable whole;
    whole.TableSize = indexTable.size();
    whole.Bytes = indexTable;
    const std::uint64_t height = static_cast<std::uint64_t>(std::max(game.MapHeight, 1));
    const std::uint64_t entries = indexTable.size() / static_cast<std::uint64_t>(std::max(game.IndexSize, 1));
    // Rounds up so that a partly filled last column counts: 25 entries at a height of 10 give (25
    // + 9) / 10 = 3 columns. Entry then refuses the rows that the last one lacks.
    whole.Columns =
        std::min<std::int64_t>(s.reach.MapColumns, static_cast<std::int64_t>((entries + height - 1) / height));
    whole.Rows = std::min<std::int64_t>(s.reach.MapRows, static_cast<std::int64_t>(height));
    s.StartFromTable(IndexBytes(indexTable), std::move(whole), height);
}

// Defined here, where State is complete, as deleting it through the unique pointer requires.
TilesetSavePlanner::~TilesetSavePlanner() = default;

std::int32_t TilesetSavePlanner::CellRows() const
{
    const State& s = *state_;
    if (s.mapFormat.Empty())
        return 0;
    return static_cast<std::int32_t>(std::min<std::int64_t>(s.reach.MapRows, std::max(s.game.MapHeight, 0)));
}

void TilesetSavePlanner::AddCellRow(std::int32_t row, const Raster& rows, std::int32_t top)
{
    // top is where this row of cells begins within rows, so rows may hold just a band of the map.
    // Over a base, give each row once: records are appended, and a repeated row would count its
    // cells twice.
    if (state_->base)
        state_->PaintedRow(row, rows, top);
    else
        state_->ScratchRow(row, rows, top);
}

TilesetSavePlan TilesetSavePlanner::Plan(SaveRule rule) const
{
    // The rule matters only over a base. Planning leaves the gathered cells intact apart from
    // their order, so one planner can plan under both rules.
    return state_->base ? state_->PlanOverBase(rule) : state_->PlanFromScratch();
}

void TilesetSavePlanner::Write(const TilesetSavePlan& plan, const std::string& tilesFile,
                               const std::string& indexFile) const
{
    const State& s = *state_;
    const TGameInfo& game = s.game;
    {
        // Starting from a copy of the base lets tiles without a planned content keep their pixels;
        // only the others are written over it.
        auto tiles = std::make_shared<Raster>(
            s.base ? *s.base : NewCompatibleRaster(s.mapFormat, TilesPixelsWide(game), TilesPixelsHigh(game)));
        for (std::int64_t t = 0; t < s.tiles; ++t) {
            const std::int32_t id = plan.tileContent_[static_cast<std::size_t>(t)];
            if (id >= 0)
                s.contents.Write(s.contents.At(id), *tiles, static_cast<std::int32_t>(t % game.TilesWidth) * s.size,
                                 static_cast<std::int32_t>(t / game.TilesWidth) * s.size);
        }
        Picture(std::move(tiles)).SaveToFile(tilesFile);
    }
    try {
        if (!s.base) {
            const std::uint64_t count = s.cellContent.size();
            WriteNewIndexTable(
                game, count,
                [&](std::uint64_t k) {
                    // Both fallbacks lead to 0: a cell that no row filled takes the blank content,
                    // and a content left without a tile is entered as tile 0.
                    return std::max(plan.contentTile_[static_cast<std::size_t>(std::max(s.cellContent[k], 0))], 0);
                },
                indexFile);
            return;
        }
        std::vector<EntryChange> changes;
        const auto height = static_cast<std::uint64_t>(game.MapHeight);
        // In-place, overruled and left-out cells keep their number and are skipped. cells_ is in
        // column order, so the changes come in ascending order of entry.
        for (const PlannedCell& c : plan.cells_)
            if (c.NewTile != c.OldTile)
                changes.push_back(
                    {static_cast<std::uint64_t>(c.Column) * height + static_cast<std::uint64_t>(c.Row), c.NewTile});
        WriteChangedIndexTable(*s.source, game, changes, indexFile);
    } catch (const Error& e) {
        // The tileset is already saved at this point, so the message says which of the two files
        // is new, and the original error moves into the detail.
        throw Error("The tileset " + tilesFile + " was written; the index table " + indexFile + " was not",
                    std::string(e.what()) + (e.Detail().empty() ? "" : ": " + e.Detail()));
    }
}

TilesetSavePlan PlanTilesetSave(const ConversionPlan& plan, const Raster& map, const Raster* base, SaveRule rule)
{
    TilesetSavePlanner planner(plan, map, base);
    // The whole map is in memory here, so each row of cells starts at its own height in it: row 3
    // with 16-pixel tiles starts at 48.
    for (std::int32_t row = 0; row < planner.CellRows(); ++row)
        planner.AddCellRow(row, map, row * plan.Profile().TileSize);
    return planner.Plan(rule);
}

}  // namespace tesselvar
