// Finding the painted cells: cells that differ from their tile in the base tileset,
// and painted cells of one tile that differ from each other. Pixels are compared as
// colours: bytes first where the formats agree, colours where they do not or the
// bytes differ (a colour table may hold a colour twice; unused bits of 16 and 32
// bits may differ).
#pragma once

#include "conversion/CellBlocks.h"
#include "conversion/StackedTiles.h"
#include "platform/PixelRows.h"
#include "platform/Raster.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tesselvar {

// Rows of up to this many pixels are compared or converted through stack buffers.
inline constexpr std::int32_t ChunkPixels = 1024;

// Pixels of two rasters compared as colours.
class ColourCompare {
public:
    ColourCompare(const Raster& a, const Raster& b);
    // The width x height pixels at (ax, ay) in a and (bx, by) in b, all inside both rasters.
    bool Same(std::int32_t ax, std::int32_t ay, std::int32_t bx, std::int32_t by, std::int32_t width,
              std::int32_t height) const;

private:
    bool SameColours(const std::uint8_t* rowA, std::int32_t ax, const std::uint8_t* rowB, std::int32_t bx,
                     std::int32_t width) const;

    const Raster& a_;
    const Raster& b_;
    bool sameBytes_;
    std::size_t bytesPerPixel_;
    RowDecoder decodeA_;
    RowDecoder decodeB_;
};

// A cell given with its pixels: its pair's place in the walk, its tile, the part of
// its square inside the map and the blocks that part covers, where its square's corner
// lies in the rows given, and its tile's corner in the stacked layout.
struct GivenCell {
    const CellPair& pair;
    std::int64_t place;  // WalkPlace
    std::size_t tile;
    Region inside;
    unsigned blocks;
    std::int32_t x, top;
    PixelAt stacked;
};

// Whether a cell differs from its tile in the base: the base's tiles, stacked.
class BaseDifferences {
public:
    BaseDifferences(const StackedLayout& layout, const Raster& base);
    // Compares the cells whose pixels are in rows.
    class InRows {
    public:
        InRows(const Raster& rows, const Raster& stackedBase) : compare_(rows, stackedBase) {}
        bool Differs(const GivenCell& cell) const;

    private:
        ColourCompare compare_;
    };
    InRows For(const Raster& rows) const { return InRows(rows, stacked_); }

private:
    Raster stacked_;
};

// Painted cells of one tile that differ from each other, block by block: the first
// painted cell given of each block of each tile is kept (stacked, in the map's format)
// and every later one is compared with it. Painted cells that all agree with the first
// agree with each other, so a difference from the kept one is a difference between
// painted cells; the order in which the rows come does not matter.
class CellDifferences {
public:
    // map: the map's format.
    CellDifferences(const CellBlocks& blocks, const StackedLayout& layout, const Raster& map);

    // Notes the cells whose pixels are in rows.
    class InRows {
    public:
        InRows(CellDifferences& owner, const Raster& rows);
        void Note(const GivenCell& cell);

    private:
        CellDifferences& owner_;
        const Raster& rows_;
        ColourCompare withKept_;
    };
    InRows For(const Raster& rows) { return InRows(*this, rows); }

    // A bit per block of the tile where its painted cells differ.
    unsigned Differing(std::size_t tile) const { return differs_[tile]; }

private:
    const CellBlocks& blocks_;
    Raster kept_;                        // per tile and block, the first painted cell given
    std::vector<std::uint8_t> seen_;     // per tile, a bit per block: a painted cell has been kept
    std::vector<std::uint8_t> differs_;  // per tile, a bit per block: painted cells differ there
};

}  // namespace tesselvar
