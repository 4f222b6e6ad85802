// Tile and cell geometry, the index table, and profile checks shared by the conversions.
#pragma once

#include "platform/Geometry.h"
#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar {

// The TileSize square of the tile or cell at (column, row); right and bottom exclusive.
Rect TileRect(const TGameInfo& game, std::int32_t column, std::int32_t row);

// Decodes count bytes: byte k adds (byte << 8 * (k mod 4)) into a sum that wraps modulo 2^32.
std::int32_t ReadIndexValue(const std::uint8_t* bytes, std::int32_t count);

// The profile's folder followed by the index table's place below it, cut at 255 characters.
std::string IndexTablePath(const TGameInfo& game);

// What the indexed walk reads of an index table: of each of the first Columns
// map columns, the entries of its first Rows cells (Rows at most MapHeight),
// column after column, as far as the table goes; and the whole table's length,
// which alone sets how many columns the walk completes.
struct IndexTableView {
    const std::uint8_t* Data = nullptr;
    std::uint64_t TableSize = 0;
    std::int64_t Columns = 0;
    std::int64_t Rows = 0;
};

// Those entries of an index table, read from its file.
struct IndexTable {
    std::vector<std::uint8_t> Bytes;
    std::uint64_t TableSize = 0;
    std::int64_t Columns = 0;
    std::int64_t Rows = 0;
    IndexTableView View() const { return {Bytes.data(), TableSize, Columns, Rows}; }
};

// Reads of the index table only the entries of the first `columns` map columns and,
// in each, of the first `rows` cells: one read when the columns are whole, else one
// per column. Entries of other cells cannot name a copy that changes a pixel; they
// are never read, so a huge table costs no more than its useful part.
// File errors as InOutError.
IndexTable ReadIndexTable(const std::string& fileName, const TGameInfo& game, std::int64_t columns,
                          std::int64_t rows);

// The four conversions; each reads only some of a profile's fields.
enum class ConversionKind { TilesToMapIndexed, TilesToMapSequential, MapToTilesIndexed, MapToTilesSequential };

// Refuses a profile whose values that conversion cannot work with, naming the profile and
// value. Fields the conversion does not read are not looked at: tiles-to-map with an index
// table never reads TilesHeight, and the sequential conversions never read IndexSize.
void CheckProfile(const TGameInfo& game, ConversionKind kind);

}  // namespace tesselvar
