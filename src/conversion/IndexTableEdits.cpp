/*
 * Counts and rewrites the entries of an index table in chunks, whether the table is held in memory
 * or in a file. IndexBytes::ForEachChunk hands out pieces that the caller may change, and
 * WriteChunks commits the output only after all pieces are written. Chunks start on entry
 * boundaries, which the decoding, counting and patching rely on.
 */
#include "conversion/IndexTableEdits.h"

#include "conversion/IndexTable.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/ReplacingFileWriter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>

namespace tesselvar {

namespace {

constexpr std::size_t ChunkEntries = 1 << 16;

template <class Fill>
void WriteChunks(const std::string& fileName, const Fill& fill)
{
    // If fill or a write raises, control leaves before the commit at the end.
    ReplacingFileWriter writer(fileName);
    OpenOrRaise(writer);
    fill([&](const std::uint8_t* data, std::size_t size) {
        if (!writer.Write(data, size))
            RaiseWriteFailed(writer);
    });
    CommitOrRaise(writer);
}

}  // namespace

void IndexBytes::ForEachChunk(std::uint64_t entrySize,
                              const std::function<void(std::uint64_t, std::uint8_t*, std::size_t)>& chunk) const
{
    // Measured in entries, so that no whole entry is split: 2-byte entries give steps of 131072
    // bytes. entrySize must be at least 1, or the loops below would not advance; the callers here
    // see to that.
    const std::size_t step = static_cast<std::size_t>(entrySize) * ChunkEntries;
    if (bytes_) {
        std::vector<std::uint8_t> piece;
        for (std::size_t at = 0; at < bytes_->size(); at += step) {
            const std::size_t size = std::min(step, bytes_->size() - at);
            // A copy, so that a callback can patch the piece without changing the table in memory.
            piece.assign(bytes_->begin() + static_cast<std::ptrdiff_t>(at),
                         bytes_->begin() + static_cast<std::ptrdiff_t>(at + size));
            chunk(at, piece.data(), size);
        }
        return;
    }
    FileReader file(fileName_);
    std::vector<std::uint8_t> piece(step);
    for (std::uint64_t at = 0; at < file.Size(); at += step) {
        const auto size = static_cast<std::size_t>(std::min<std::uint64_t>(step, file.Size() - at));
        file.ReadAt(at, piece.data(), size);
        chunk(at, piece.data(), size);
    }
    file.Close();
}

std::int64_t LargestIndexValue(std::int32_t size)
{
    // One byte holds up to 255, two up to 65535. From four bytes on the limit is the largest
    // signed 32-bit number, because ReadIndexValue returns a signed value and anything above would
    // read back as negative.
    return size >= 4 ? std::int64_t{0x7FFFFFFF} : (std::int64_t{1} << (8 * std::max(size, 0))) - 1;
}

void PutIndexValue(std::uint8_t* out, std::int32_t n, std::int32_t size)
{
    // Bytes past the fourth are written as 0, since a 32-bit value cannot be shifted that far and
    // ReadIndexValue would add them to the low bytes again. In three bytes, 300 becomes 0x2C 0x01
    // 0x00.
    for (std::int32_t k = 0; k < size; ++k)
        out[k] = k < 4 ? static_cast<std::uint8_t>(static_cast<std::uint32_t>(n) >> (8 * k)) : std::uint8_t{0};
}

std::vector<std::uint32_t> CountEntries(const IndexBytes& table, const TGameInfo& game, std::int64_t tiles)
{
    std::vector<std::uint32_t> counts(static_cast<std::size_t>(std::max<std::int64_t>(tiles, 0)), 0);
    const auto entrySize = static_cast<std::uint64_t>(std::max(game.IndexSize, 1));
    table.ForEachChunk(entrySize, [&](std::uint64_t, std::uint8_t* bytes, std::size_t size) {
        // An incomplete entry at the end of the table is passed over.
        for (std::size_t at = 0; at + entrySize <= size; at += entrySize) {
            const std::int32_t n = ReadIndexValue(bytes + at, game.IndexSize);
            // Values that name no tile are not counted, and a full counter stays at its maximum
            // instead of wrapping to 0, which would make a used tile look unused.
            if (n >= 0 && n < tiles && counts[static_cast<std::size_t>(n)] != std::numeric_limits<std::uint32_t>::max())
                ++counts[static_cast<std::size_t>(n)];
        }
    });
    return counts;
}

void WriteChangedIndexTable(const IndexBytes& table, const TGameInfo& game, const std::vector<EntryChange>& changes,
                            const std::string& fileName)
{
    const auto entrySize = static_cast<std::uint64_t>(std::max(game.IndexSize, 1));
    WriteChunks(fileName, [&](const auto& write) {
        // Kept across chunks, so the changes must be sorted by Entry; an earlier entry after a
        // later one could fall before the current piece.
        std::size_t next = 0;
        table.ForEachChunk(entrySize, [&](std::uint64_t offset, std::uint8_t* bytes, std::size_t size) {
            // Takes the changes whose entry ends within this chunk. With 2-byte entries, 65535
            // ends at byte 131072 and is patched in the first chunk, while 65536 waits for the
            // second and lands at its start. A change past the last whole entry is never applied.
            for (; next < changes.size() && (changes[next].Entry + 1) * entrySize <= offset + size; ++next)
                PutIndexValue(bytes + (changes[next].Entry * entrySize - offset), changes[next].Tile, game.IndexSize);
            write(bytes, size);
        });
    });
}

void WriteNewIndexTable(const TGameInfo& game, std::uint64_t count,
                        const std::function<std::int32_t(std::uint64_t)>& tileOf, const std::string& fileName)
{
    const auto entrySize = static_cast<std::size_t>(std::max(game.IndexSize, 1));
    WriteChunks(fileName, [&](const auto& write) {
        std::vector<std::uint8_t> piece(entrySize * ChunkEntries);
        for (std::uint64_t k = 0; k < count;) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(ChunkEntries, count - k));
            // Both counters advance together, so tileOf is asked once for each entry, in ascending
            // order, while i starts again with each piece.
            for (std::size_t i = 0; i < n; ++i, ++k)
                PutIndexValue(piece.data() + i * entrySize, tileOf(k), game.IndexSize);
            write(piece.data(), n * entrySize);
        }
    });
}

}  // namespace tesselvar
