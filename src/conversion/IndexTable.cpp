/*
 * Finds, reads and decodes a game's index table. The file holds the map column after column,
 * MapHeight entries to each, and ReadIndexTable keeps only the leading part that the caller's
 * columns and rows ask for. Whole columns come in one read; shorter parts go through
 * ReadColumnParts, which packs them without gaps. TableSize is still the length of the whole file.
 */
#include "conversion/IndexTable.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Limits.h"

#include <algorithm>
#include <cstring>

namespace tesselvar {

std::int32_t ReadIndexValue(const std::uint8_t* bytes, std::int32_t count)
{
    std::uint32_t sum = 0;
    // The lowest byte comes first: the two bytes 0x2C 0x01 give 44 + 256 = 300. A fifth byte is
    // added at shift 0 again. The sum is unsigned so that it may wrap; four bytes of 0xFF come out
    // as -1.
    for (std::int32_t k = 0; k < count; ++k)
        sum += static_cast<std::uint32_t>(bytes[k]) << (8 * (k % 4));
    return static_cast<std::int32_t>(sum);
}

std::string IndexTablePath(const TGameInfo& game)
{
#ifdef _WIN32
    std::string path = game.Path + "\\map\\index.tbl";
#else
    std::string path = game.Path + "/map/index.tbl";
#endif
    if (path.size() > MaxPathLength)
        path.resize(MaxPathLength);
    return path;
}

namespace {

// Reads the first table.Rows entries of each of the first table.Columns columns (fewer
// where the table ends): runs lying close together in one read of a block, the entries
// picked from it, so that the reads grow with the bytes, not with the columns.
void ReadColumnParts(FileReader& file, IndexTable& table, std::uint64_t entries, std::uint64_t height,
                     std::uint64_t entrySize)
{
    const auto columns = static_cast<std::uint64_t>(table.Columns);
    const auto held = static_cast<std::uint64_t>(table.Rows);
    const auto offset = [&](std::uint64_t mx) { return mx * height * entrySize; };
    // With a height of 100, 10 rows held and 2-byte entries, column 3 starts at byte 600. If the
    // table has 305 entries, that column gives only 5 of them, 10 bytes. The subtraction needs mx
    // * height to stay below entries, which the caller ensures by capping Columns.
    const auto bytes = [&](std::uint64_t mx) { return std::min(held, entries - mx * height) * entrySize; };
    std::uint64_t count = 0;
    for (std::uint64_t mx = 0; mx < columns; ++mx)
        count += bytes(mx);
    // Sized in full before out is taken, since a later resize would leave that pointer dangling.
    table.Bytes.resize(static_cast<std::size_t>(count));
    const std::uint64_t blockBytes = CurrentLimits().indexBlockBytes;
    const std::uint64_t gapBytes = CurrentLimits().indexGapBytes;
    std::vector<std::uint8_t> block;
    std::uint8_t* out = table.Bytes.data();
    for (std::uint64_t mx = 0; mx < columns;) {
        const std::uint64_t start = offset(mx);
        std::uint64_t end = start + bytes(mx);
        std::uint64_t next = mx + 1;
        // Joins the next run while the gap and the block stay within their limits. With runs of 20
        // bytes starting every 200, a gap limit of 180 and a block limit of 1000, columns 0 to 4
        // share one read of 820 bytes.
        for (; next < columns && offset(next) - end <= gapBytes && offset(next) + bytes(next) - start <= blockBytes;
             ++next)
            end = offset(next) + bytes(next);
        ++table.Reads;
        // A run that stands alone is read straight into its place. The block limit only governs
        // joining, so a single run longer than a block is still read whole.
        if (next == mx + 1) {
            file.ReadAt(start, out, static_cast<std::size_t>(end - start));
            out += end - start;
            mx = next;
            continue;
        }
        block.resize(static_cast<std::size_t>(end - start));
        file.ReadAt(start, block.data(), block.size());
        for (; mx < next; ++mx) {
            std::memcpy(out, block.data() + (offset(mx) - start), static_cast<std::size_t>(bytes(mx)));
            out += bytes(mx);
        }
    }
}

}  // namespace

IndexTable ReadIndexTable(const std::string& fileName, const TGameInfo& game, std::int64_t columns, std::int64_t rows)
{
    return WithOutOfMemoryError([&] {
        FileReader file(fileName);
        IndexTable table;
        table.TableSize = file.Size();
        // Zero or negative sizes leave an empty part with only TableSize set; the test also keeps
        // the divisions below from dividing by zero.
        if (game.IndexSize >= 1 && game.MapHeight >= 1 && columns > 0 && rows > 0) {
            const std::uint64_t entrySize = static_cast<std::uint64_t>(game.IndexSize);
            const std::uint64_t height = static_cast<std::uint64_t>(game.MapHeight);
            const std::uint64_t entries = table.TableSize / entrySize;
            const std::uint64_t held = std::min(static_cast<std::uint64_t>(rows), height);
            // Rounded up so that a last, partly filled column counts: 250 entries at a height of
            // 100 reach into 3 columns, the third with 50.
            const std::uint64_t present = (entries + height - 1) / height;  // columns the table reaches into
            const std::uint64_t columnsHeld = std::min(static_cast<std::uint64_t>(columns), present);
            table.Columns = static_cast<std::int64_t>(columnsHeld);
            table.Rows = static_cast<std::int64_t>(held);
            if (held == height) {
                // Whole columns lie one after another in the file.
                const std::uint64_t count = std::min(entries, columnsHeld * height);
                table.Bytes.resize(static_cast<std::size_t>(count * entrySize));
                file.ReadAt(0, table.Bytes.data(), table.Bytes.size());
                table.Reads = 1;
            } else {
                ReadColumnParts(file, table, entries, height, entrySize);
            }
        }
        file.Close();
        return table;
    });
}

std::string MissingIndexMessage(const TGameInfo& game)
{
    return "Unable to load index file " + IndexTablePath(game) + "\r\n" +
           "Please check that you have set the path to " + game.Name + " correctly in the Settings!";
}

}  // namespace tesselvar
