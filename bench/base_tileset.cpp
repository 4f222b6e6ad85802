// Save As Tileset over a base tileset against the same job without one, for the
// large case: TileSize 32, map 592 x 228 cells, tileset 64 x 64 tiles, IndexSize 2,
// at 8 and 24 bits per pixel. Each job is the whole file-to-file work of
// map-to-tiles: read the map BMP (and the base BMP), cut, write the tileset BMP.
// The jobs run in turn, round after round, so that all meet the same machine;
// medians and their ratios are printed. The same jobs with the map and the base
// already read, as the window has them, show what the comparison with the base costs.
//
//     bench_base_tileset [rounds [bits]]      default 9 rounds, 8 and 24 bits
#include "conversion/Conversions.h"
#include "platform/Files.h"
#include "platform/Picture.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tesselvar;

namespace {

constexpr int TileSize = 32, MapWidth = 592, MapHeight = 228, TilesWidth = 64, TilesHeight = 64, IndexSize = 2;

TGameInfo Large()
{
    TGameInfo game;
    game.Name = "Large";
    game.TileSize = TileSize;
    game.MapWidth = MapWidth;
    game.MapHeight = MapHeight;
    game.TilesWidth = TilesWidth;
    game.TilesHeight = TilesHeight;
    game.IndexTable = true;
    game.IndexSize = IndexSize;
    return game;
}

struct Inputs {
    // In memory where the system offers it: the figures are about the work, not the disk.
    fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                   ("tesselvar-bench-base-" + std::to_string(getpid()));
    std::string index = (dir / "index.tbl").string();
    std::string File(const std::string& name) const { return (dir / name).string(); }
    std::string Tiles(int bits) const { return File("tiles" + std::to_string(bits) + ".bmp"); }
    std::string Map(int bits) const { return File("map" + std::to_string(bits) + ".bmp"); }
    std::string Edited(int bits) const { return File("edited" + std::to_string(bits) + ".bmp"); }

    Inputs()
    {
        fs::create_directories(dir);
        std::vector<std::uint8_t> table(static_cast<std::size_t>(MapWidth) * MapHeight * IndexSize);
        for (std::size_t k = 0; k < table.size() / 2; ++k) {
            const auto n = static_cast<std::uint16_t>((k * 7919) % (TilesWidth * TilesHeight));
            table[2 * k] = static_cast<std::uint8_t>(n);
            table[2 * k + 1] = static_cast<std::uint8_t>(n >> 8);
        }
        ReplacingFileWriter writer(index);
        if (!writer.Open() || !writer.Write(table.data(), table.size()) || !writer.Commit())
            std::fprintf(stderr, "cannot write %s\n", index.c_str());
        for (const int bits : {8, 24}) {
            auto tiles = std::make_shared<Raster>(NewRaster(TilesWidth * TileSize, TilesHeight * TileSize, bits));
            if (bits == 8)
                for (int i = 0; i < 256; ++i)
                    tiles->ColorTable[static_cast<std::size_t>(i)] =
                        RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                static_cast<std::uint8_t>(i * 7), 0};
            for (std::int32_t y = 0; y < tiles->Height; ++y)
                for (std::size_t x = 0; x < tiles->Stride; ++x)
                    tiles->Row(y)[x] = static_cast<std::uint8_t>((x / 3) ^ (static_cast<std::size_t>(y) * 5));
            Picture(tiles).SaveToFile(Tiles(bits));
            RasterHandle handle;
            NoProgress progress;
            Picture map = TilesToMapIndexed(Large(), Tiles(bits), index, handle, progress);
            map.SaveToFile(Map(bits));
            // An edited map: one cell in a hundred painted over.
            for (std::int32_t cell = 0; cell < MapWidth * MapHeight; cell += 100) {
                const std::int32_t x = (cell % MapWidth) * TileSize, y = (cell / MapWidth) * TileSize;
                FillRect(*handle, Rect{x + 4, y + 4, x + 20, y + 20}, Rgb{200, 100, static_cast<std::uint8_t>(cell)});
            }
            map.SaveToFile(Edited(bits));
        }
    }
    ~Inputs() { fs::remove_all(dir); }
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double Milliseconds(const std::function<void()>& job)
{
    const auto start = std::chrono::steady_clock::now();
    job();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

std::size_t Cut(const Inputs& in, const Picture& map, const BaseTileset& base, int bits)
{
    NoProgress progress;
    const SaveReport report = MapToTilesIndexed(Large(), map, in.File("out" + std::to_string(bits) + ".bmp"),
                                                in.index, base, progress);
    return report.Conflicts.size();
}

std::size_t Cut(const Inputs& in, const std::string& mapFile, const std::string* baseFile, int bits)
{
    const BaseTileset base = baseFile ? RequiredTileset(Large(), *baseFile) : BaseTileset{};
    Picture map;
    map.LoadFromFile(mapFile);
    return Cut(in, map, base, bits);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const Inputs in;
    std::printf("map-to-tiles, large case, whole file-to-file job; medians of %d rounds, jobs taken in turn\n",
                rounds);
    for (const int bits : {8, 24}) {
        if (argc > 2 && std::atoi(argv[2]) != bits)
            continue;
        const std::string base = in.Tiles(bits);
        struct Job {
            const char* name;
            std::function<void()> run;
            std::vector<double> times;
        };
        // The map and the base already read, as in the window: the cut and the tileset's write alone.
        Picture map, edited;
        map.LoadFromFile(in.Map(bits));
        edited.LoadFromFile(in.Edited(bits));
        const BaseTileset held = RequiredTileset(Large(), base);
        std::vector<Job> jobs = {
            {"without a base", [&] { Cut(in, in.Map(bits), nullptr, bits); }, {}},
            {"with a base, unedited map", [&] { Cut(in, in.Map(bits), &base, bits); }, {}},
            {"with a base, 1 cell in 100 edited", [&] { Cut(in, in.Edited(bits), &base, bits); }, {}},
            {"in memory: without a base", [&] { Cut(in, map, BaseTileset{}, bits); }, {}},
            {"in memory: with a base, unedited", [&] { Cut(in, map, held, bits); }, {}},
            {"in memory: with a base, edited", [&] { Cut(in, edited, held, bits); }, {}},
        };
        for (Job& job : jobs)
            job.run();  // warm the page cache
        // Each round starts with another job, so that no job always follows the same one.
        for (int r = 0; r < rounds; ++r)
            for (std::size_t j = 0; j < jobs.size(); ++j) {
                Job& job = jobs[(j + static_cast<std::size_t>(r)) % jobs.size()];
                job.times.push_back(Milliseconds(job.run));
            }
        for (std::size_t j = 0; j < jobs.size(); ++j) {
            const double reference = Median(jobs[j < 3 ? 0 : 3].times);
            std::printf("  %2d bits %-36s %7.1f ms  %5.2fx\n", bits, jobs[j].name, Median(jobs[j].times),
                        Median(jobs[j].times) / reference);
        }
    }
    return 0;
}
