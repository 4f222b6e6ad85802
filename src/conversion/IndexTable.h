// The index table of a game (map/index.tbl under its folder): where it lives, how
// an entry decodes, and the part of it that a conversion reads.
#pragma once

#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar {

// Decodes count bytes: byte k adds (byte << 8 * (k mod 4)) into a sum that wraps modulo 2^32.
std::int32_t ReadIndexValue(const std::uint8_t* bytes, std::int32_t count);

// The profile's folder followed by the index table's place below it, cut at 255 characters.
std::string IndexTablePath(const TGameInfo& game);

// "Unable to load index file <path>", CR LF, then the advice naming the profile: shown
// when a profile's index table is not there.
std::string MissingIndexMessage(const TGameInfo& game);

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
    std::uint64_t Reads = 0;  // the file reads that filled Bytes
    IndexTableView View() const { return {Bytes.data(), TableSize, Columns, Rows}; }
};

// Reads of the index table only the entries of the first `columns` map columns and,
// in each, of the first `rows` cells: one read when the columns are whole, else reads
// of blocks of the limits' size over runs that lie close together, the entries picked
// from them. Entries of other cells cannot name a copy that changes a pixel; they
// are never read, so a huge table costs no more than its useful part.
// File errors as InOutError.
IndexTable ReadIndexTable(const std::string& fileName, const TGameInfo& game, std::int64_t columns, std::int64_t rows);

}  // namespace tesselvar
