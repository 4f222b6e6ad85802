// map-to-tiles --new-tiles against today's map-to-tiles over a base, streamed from
// the map file as the command line runs them, on the large case with 1 cell in 100
// painted: half of them single cells of tiles other cells show (each needs a new
// tile), half every cell of a few tiles painted alike (those change in place). The
// index table names half the tileset, so the other half are free slots. Jobs run in
// turn, round after round; medians and their ratio are printed.
//
//     bench_new_tiles [rounds [bits]]      default 9 rounds, 8 and 24 bits
#include "conversion/Conversions.h"
#include "conversion/StreamedConversions.h"
#include "platform/Picture.h"

#include "LargeCase.h"
#include "Timing.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tesselvar;
using namespace tesselvar::bench;

namespace {

constexpr std::int32_t NamedTiles = TilesWidth * TilesHeight / 2;

std::int32_t TileOf(std::size_t cell) { return static_cast<std::int32_t>((cell * 7919) % NamedTiles); }

struct Inputs {
    fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                   ("tesselvar-bench-new-tiles-" + std::to_string(getpid()));
    std::string index = (dir / "index.tbl").string();
    std::string File(const std::string& name) const { return (dir / name).string(); }
    std::string Tiles(int bits) const { return File("tiles" + std::to_string(bits) + ".bmp"); }
    std::string Painted(int bits) const { return File("painted" + std::to_string(bits) + ".bmp"); }

    Inputs()
    {
        fs::create_directories(dir);
        std::vector<std::uint8_t> table(static_cast<std::size_t>(MapWidth) * MapHeight * IndexSize);
        for (std::size_t k = 0; k < table.size() / 2; ++k) {
            table[2 * k] = static_cast<std::uint8_t>(TileOf(k));
            table[2 * k + 1] = static_cast<std::uint8_t>(TileOf(k) >> 8);
        }
        ReplacingFileWriter writer(index);
        if (!writer.Open() || !writer.Write(table.data(), table.size()) || !writer.Commit())
            std::fprintf(stderr, "cannot write %s\n", index.c_str());
        const std::size_t cells = static_cast<std::size_t>(MapWidth) * MapHeight;
        for (const int bits : {8, 24}) {
            Picture(LargeTileset(bits)).SaveToFile(Tiles(bits));
            RasterHandle handle;
            NoProgress progress;
            Picture map = TilesToMapIndexed(LargeProfile(), Tiles(bits), index, handle, progress);
            // Half: single cells, one in 200, each painted its own way (a square in a place of its own).
            for (std::size_t cell = 0; cell < cells; cell += 200) {
                const auto x =
                    static_cast<std::int32_t>(cell / MapHeight) * TileSize + static_cast<std::int32_t>(cell / 200 % 28);
                const auto y = static_cast<std::int32_t>(cell % MapHeight) * TileSize +
                               static_cast<std::int32_t>(cell / 5600 % 28);
                FillRect(*handle, Rect{x, y, x + 4, y + 4}, Rgb{200, 100, 50});
            }
            // Half: every cell of the first tiles, alike, until as many cells are painted.
            std::size_t painted = 0;
            for (std::int32_t tile = 1; painted < cells / 200; ++tile)
                for (std::size_t cell = 0; cell < cells; ++cell)
                    if (TileOf(cell) == tile) {
                        FillRect(*handle,
                                 Rect{static_cast<std::int32_t>(cell / MapHeight) * TileSize,
                                      static_cast<std::int32_t>(cell % MapHeight) * TileSize,
                                      static_cast<std::int32_t>(cell / MapHeight) * TileSize + 8,
                                      static_cast<std::int32_t>(cell % MapHeight) * TileSize + 8},
                                 Rgb{10, static_cast<std::uint8_t>(tile), 30});
                        ++painted;
                    }
            map.SaveToFile(Painted(bits));
        }
    }
    ~Inputs() { fs::remove_all(dir); }
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const Inputs in;
    const ConversionPlan plan = ConversionPlan::Checked(LargeProfile(), Direction::MapToTiles, in.index);
    std::printf("map-to-tiles over a base, large case, 1 cell in 100 painted; medians of %d rounds\n", rounds);
    for (const int bits : {8, 24}) {
        if (argc > 2 && std::atoi(argv[2]) != bits)
            continue;
        const std::string out = in.File("out.bmp");
        NoProgress progress;
        NoMessages messages;
        std::int64_t newTiles = 0;
        std::int64_t inPlace = 0;
        std::vector<double> today;
        std::vector<double> withNewTiles;
        const auto runToday = [&] {
            const BaseTileset base = RequiredTileset(LargeProfile(), in.Tiles(bits));
            StreamMapToTiles(plan, in.Painted(bits), out, base, progress, messages);
        };
        const auto runNewTiles = [&] {
            const BaseTileset base = RequiredTileset(LargeProfile(), in.Tiles(bits));
            const TilesetSavePlan result =
                StreamMapToNewTiles(plan, in.Painted(bits), out, in.File("out.tbl"), base, progress);
            newTiles = result.Totals().NewTiles;
            inPlace = result.Totals().CellsInPlace;
        };
        runToday();  // warm the page cache
        runNewTiles();
        for (int r = 0; r < rounds; ++r) {
            if (r % 2 == 0) {
                today.push_back(Milliseconds(runToday));
                withNewTiles.push_back(Milliseconds(runNewTiles));
            } else {
                withNewTiles.push_back(Milliseconds(runNewTiles));
                today.push_back(Milliseconds(runToday));
            }
        }
        std::printf("  %2d bits  today %7.1f ms  --new-tiles %7.1f ms  ratio %5.2fx  (%lld new tiles, %lld cells in "
                    "place)\n",
                    bits, Median(today), Median(withNewTiles), Median(withNewTiles) / Median(today),
                    static_cast<long long>(newTiles), static_cast<long long>(inPlace));
    }
    return 0;
}
