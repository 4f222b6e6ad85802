// Writing an index table: entries of the tiles cells move to, put into the old
// table's bytes (every other byte stays), or a new table of every map cell. Both
// through the replacing writer, a chunk at a time.
#pragma once

#include "profiles/GameInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tesselvar {

// The old table's bytes: from its file, or from memory.
class IndexBytes {
public:
    explicit IndexBytes(std::string fileName) : fileName_(std::move(fileName)) {}
    explicit IndexBytes(std::vector<std::uint8_t> bytes)
        : bytes_(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)))
    {}
    // Calls chunk(offset, bytes, size) over the whole table in order, in pieces of a
    // multiple of entrySize bytes (the last may be shorter).
    void ForEachChunk(std::uint64_t entrySize,
                      const std::function<void(std::uint64_t, std::uint8_t*, std::size_t)>& chunk) const;

private:
    std::string fileName_;
    std::shared_ptr<const std::vector<std::uint8_t>> bytes_;
};

// The largest tile number an entry of size bytes holds (2^31 - 1 from 4 bytes on).
std::int64_t LargestIndexValue(std::int32_t size);
// Tile number n as an entry of size bytes (little-endian; bytes past the fourth zero).
void PutIndexValue(std::uint8_t* out, std::int32_t n, std::int32_t size);

// How many entries of the whole table name each tile number below tiles.
std::vector<std::uint32_t> CountEntries(const IndexBytes& table, const TGameInfo& game, std::int64_t tiles);

struct EntryChange {
    std::uint64_t Entry = 0;  // its place in the table, counted in entries
    std::int32_t Tile = 0;
};

// The old table with the entries of changes (in ascending order) changed, to fileName.
void WriteChangedIndexTable(const IndexBytes& table, const TGameInfo& game, const std::vector<EntryChange>& changes,
                            const std::string& fileName);

// A new table of count entries, entry k naming tileOf(k), to fileName.
void WriteNewIndexTable(const TGameInfo& game, std::uint64_t count,
                        const std::function<std::int32_t(std::uint64_t)>& tileOf, const std::string& fileName);

}  // namespace tesselvar
