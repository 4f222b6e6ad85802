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

#include "LargeCase.h"
#include "Timing.h"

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

using namespace tesselvar::bench;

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
        const std::vector<std::uint8_t> table = LargeIndexTable();
        ReplacingFileWriter writer(index);
        if (!writer.Open() || !writer.Write(table.data(), table.size()) || !writer.Commit())
            std::fprintf(stderr, "cannot write %s\n", index.c_str());
        for (const int bits : {8, 24}) {
            const std::shared_ptr<Raster> tiles = LargeTileset(bits);
            Picture(tiles).SaveToFile(Tiles(bits));
            RasterHandle handle;
            NoProgress progress;
            Picture map = TilesToMapIndexed(LargeProfile(), Tiles(bits), index, handle, progress);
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

std::size_t Cut(const Inputs& in, const Picture& map, const BaseTileset& base, int bits)
{
    NoProgress progress;
    const SaveReport report = MapToTilesIndexed(LargeProfile(), map, in.File("out" + std::to_string(bits) + ".bmp"),
                                                in.index, base, progress);
    return report.Conflicts.size();
}

std::size_t Cut(const Inputs& in, const std::string& mapFile, const std::string* baseFile, int bits)
{
    const BaseTileset base = baseFile ? RequiredTileset(LargeProfile(), *baseFile) : BaseTileset{};
    Picture map;
    map.LoadFromFile(mapFile);
    return Cut(in, map, base, bits);
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const Inputs in;
    std::printf("map-to-tiles, large case, whole file-to-file job; medians of %d rounds, jobs taken in turn\n", rounds);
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
        const BaseTileset held = RequiredTileset(LargeProfile(), base);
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
