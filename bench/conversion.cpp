// The four file-to-file conversions for the large case: TileSize 32, map 592 x 228
// cells, tileset 64 x 64 tiles, IndexSize 2, at 8 and 24 bits per pixel, each
// timed against its floor: reading the same input files and writing the same
// output bytes, held ready in memory, with no work between.
//
//     bench_conversion [benchmark options]   times, and each case's ratio to its floor
//     bench_conversion --memory              peak memory of each case, each in its own process
#include "conversion/Conversions.h"
#include "platform/Files.h"
#include "platform/Picture.h"

#include "LargeCase.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace tesselvar;

namespace {

using namespace tesselvar::bench;

// The input files, made by the process that owns the folder and removed with it.
struct Files {
    // Declared before index, whose initializer reads dir: members are initialized in declaration
    // order, so moving it below would build index from a path not yet constructed.
    fs::path dir;
    // True in the process that made the files; a --memory-case child opens the same folder with
    // false, so its destructor leaves the parent's inputs in place for the next child.
    bool owner;
    std::string index = (dir / "index.tbl").string();
    std::string Tiles(int bits) const { return (dir / ("tiles" + std::to_string(bits) + ".bmp")).string(); }
    std::string Map(int bits) const { return (dir / ("map" + std::to_string(bits) + ".bmp")).string(); }
    std::string Out(const char* name) const { return (dir / name).string(); }

    Files(fs::path folder, bool make) : dir(std::move(folder)), owner(make)
    {
        if (!make)
            return;
        fs::create_directories(dir);
        // The index table goes to disk first because TilesToMapIndexed below takes it, like the
        // tileset, by file name.
        const std::vector<std::uint8_t> table = LargeIndexTable();
        WriteAll(index, table.data(), table.size());
        for (const int bits : {8, 24}) {
            const std::shared_ptr<Raster> tiles = LargeTileset(bits);
            Picture(tiles).SaveToFile(Tiles(bits));
            RasterHandle handle;
            NoProgress progress;
            // The map is made by the conversion itself, so its cells agree with the index table
            // when the map-to-tiles cases cut it again. The table's step of 7919 is odd and there
            // are 4096 tiles, so the first 4096 cells already name every tile once.
            TilesToMapIndexed(LargeProfile(true), Tiles(bits), index, handle, progress).SaveToFile(Map(bits));
        }
    }
    ~Files()
    {
        if (owner)
            fs::remove_all(dir);
    }

    static void WriteAll(const std::string& name, const void* data, std::size_t size)
    {
        ReplacingFileWriter writer(name);
        // The steps run in this order and stop at the first that fails, so Commit is reached only
        // after a full write. A failure is reported on stderr and the caller carries on.
        if (!writer.Open() || !writer.Write(data, size) || !writer.Commit())
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
    }
};

// Null until main or RunMemoryCase points it at a local Files, which must outlive every case that
// runs. The benchmarks are registered before main, but their bodies read it only once they run.
const Files* inputs = nullptr;
const Files& Inputs() { return *inputs; }

// The process id keeps runs side by side out of each other's folder. A forked child has another
// id, so it must be given the folder's name and cannot work it out here.
fs::path NewFolder() { return fs::temp_directory_path() / ("tesselvar-bench-conversion-" + std::to_string(getpid())); }

// Drops each message the sequential cut sends; nothing is stored or counted.
class CountOnly final : public MessageSink {
public:
    void ShowMessage(const std::string&) override {}
};

// The floor: read the inputs through one small buffer, as a file copy does, then
// write the output's bytes, already in memory, through the same file writer.
void CopyFloor(const std::vector<std::string>& inputs, const std::vector<std::uint8_t>& output,
               const std::string& outputFile)
{
    std::vector<std::uint8_t> buffer(std::size_t{1} << 20);
    for (const std::string& input : inputs) {
        std::FILE* file = OpenFile(input, "rb");
        // A short read ends the loop, with its bytes already read. The index table, 592 * 228 * 2
        // = 269952 bytes, fits in the 1 MiB buffer, so one fread takes it whole and the body never
        // runs.
        while (file && std::fread(buffer.data(), 1, buffer.size(), file) == buffer.size())
            benchmark::DoNotOptimize(buffer.data());
        if (file)
            std::fclose(file);
    }
    Files::WriteAll(outputFile, output.data(), output.size());
}

// The floor and one fresh zero-filled raster of the given size: what any conversion that
// holds the whole map in memory pays before its first copy.
void CopyFloorWithRaster(const std::vector<std::string>& inputs, const std::vector<std::uint8_t>& output,
                         const std::string& outputFile, int bits, std::int32_t cellsWide, std::int32_t cellsHigh)
{
    // Made before the copy and held until the function returns, so its allocation and zero fill
    // fall inside the timed iteration. For the 24-bit map that is 18944 * 3 * 7296 bytes, about
    // 395 MiB.
    const Raster raster = NewRaster(cellsWide * TileSize, cellsHigh * TileSize, bits);
    benchmark::DoNotOptimize(raster.Pixels.data());
    CopyFloor(inputs, output, outputFile);
}

// Shared by the timed benchmark and the memory child, so both measure the same work. Each call
// writes to the same output name, so repeated iterations do not pile up files.
void TilesToMapCase(int bits)
{
    RasterHandle handle;
    NoProgress progress;
    TilesToMapIndexed(LargeProfile(true), Inputs().Tiles(bits), Inputs().index, handle, progress)
        .SaveToFile(Inputs().Out("map-out.bmp"));
}

void MapToTilesCase(int bits)
{
    Picture map;
    // Loading the map belongs to the case: its time and memory count, just as the floor reads the
    // same file.
    map.LoadFromFile(Inputs().Map(bits));
    NoProgress progress;
    MapToTilesIndexed(LargeProfile(true), map, Inputs().Out("tiles-out.bmp"), Inputs().index, progress);
}

void MapToTilesSequentialCase(int bits)
{
    Picture map;
    map.LoadFromFile(Inputs().Map(bits));
    NoProgress progress;
    CountOnly messages;
    // The profile has no index table here, so the table's file is not among the inputs, and the
    // matching floors leave it out too.
    MapToTilesSequential(LargeProfile(false), map, Inputs().Out("tiles-out.bmp"), progress, messages);
}

void BM_TilesToMap(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    for (auto _ : state)
        TilesToMapCase(bits);
}

void BM_TilesToMapFloor(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    // Read before the loop, so it is not timed. The input map serves as the output's bytes because
    // the same conversion made it from the same tileset and index.
    const std::vector<std::uint8_t> output = ReadWholeFile(Inputs().Map(bits));
    for (auto _ : state)
        CopyFloor({Inputs().Tiles(bits), Inputs().index}, output, Inputs().Out("map-out.bmp"));
}

void BM_TilesToMapFloorWithRaster(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> output = ReadWholeFile(Inputs().Map(bits));
    for (auto _ : state)
        CopyFloorWithRaster({Inputs().Tiles(bits), Inputs().index}, output, Inputs().Out("map-out.bmp"), bits, MapWidth,
                            MapHeight);
}

void BM_MapToTiles(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    for (auto _ : state)
        MapToTilesCase(bits);
}

void BM_MapToTilesFloor(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> output = ReadWholeFile(Inputs().Tiles(bits));
    for (auto _ : state)
        CopyFloor({Inputs().Map(bits), Inputs().index}, output, Inputs().Out("tiles-out.bmp"));
}

void BM_MapToTilesFloorWithRaster(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> output = ReadWholeFile(Inputs().Tiles(bits));
    // The raster is map-sized although the output is a tileset, since the cut holds the whole map
    // in memory.
    for (auto _ : state)
        CopyFloorWithRaster({Inputs().Map(bits), Inputs().index}, output, Inputs().Out("tiles-out.bmp"), bits, MapWidth,
                            MapHeight);
}

// 24-bit map to an 8-bit tileset: every pixel takes the nearest colour of the table.
void BM_MapToTilesSequential(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    for (auto _ : state)
        MapToTilesSequentialCase(bits);
}

void BM_MapToTilesSequentialFloor(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    // Always the 8-bit tileset, whatever the map's bits, since that is the format this case stands
    // for; only the input follows the argument.
    const std::vector<std::uint8_t> output = ReadWholeFile(Inputs().Tiles(8));
    for (auto _ : state)
        CopyFloor({Inputs().Map(bits)}, output, Inputs().Out("tiles-out.bmp"));
}

void BM_MapToTilesSequentialFloorWithRaster(benchmark::State& state)
{
    const int bits = static_cast<int>(state.range(0));
    const std::vector<std::uint8_t> output = ReadWholeFile(Inputs().Tiles(8));
    for (auto _ : state)
        CopyFloorWithRaster({Inputs().Map(bits)}, output, Inputs().Out("tiles-out.bmp"), bits, MapWidth, MapHeight);
}

// Writing hundreds of megabytes into the page cache varies a lot from run to run:
// each case is measured three times and the median is compared.
#define TESSELVAR_TIMING ->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(3)->ReportAggregatesOnly(true)
// Registers three benchmarks per case. RatioReporter finds the floors by these exact suffixes, so
// functions called name, nameFloor and nameFloorWithRaster must all exist. The arguments are
// variadic so that a chain of Arg calls can be pasted in; the last semicolon comes from the use.
#define TESSELVAR_CASE(name, ...)                                                                                      \
    BENCHMARK(name##Floor)->__VA_ARGS__ TESSELVAR_TIMING;                                                              \
    BENCHMARK(name##FloorWithRaster)->__VA_ARGS__ TESSELVAR_TIMING;                                                    \
    BENCHMARK(name)->__VA_ARGS__ TESSELVAR_TIMING
TESSELVAR_CASE(BM_TilesToMap, Arg(8)->Arg(24));
TESSELVAR_CASE(BM_MapToTiles, Arg(8)->Arg(24));
TESSELVAR_CASE(BM_MapToTilesSequential, Arg(24));

// The console report, then each case against its floor.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    // Colour codes go only to a terminal; piped output gets the plain table.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions reported as aggregates, the mean and deviation arrive here as well, and
        // just the median is kept. The time is in the benchmark's own unit, so the "ms" printed
        // later relies on TESSELVAR_TIMING setting kMillisecond.
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                milliseconds_[CaseName(run.benchmark_name())] = run.GetAdjustedRealTime();
    }
    // Runs after the last benchmark, so the ratios do not depend on the order in which cases and
    // floors were measured.
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\nMedians, and the ratio to the floor (target: at most 1.5) and to the floor with one\n"
                    "map-sized raster:\n");
        for (const auto& [name, time] : milliseconds_) {
            if (name.find("Floor") != std::string::npos)
                continue;
            // The suffix goes in before the argument: "BM_TilesToMap/8" splits at the slash and is
            // looked up as "BM_TilesToMapFloor/8" and "BM_TilesToMapFloorWithRaster/8".
            const std::size_t slash = name.find('/');
            const auto floor = milliseconds_.find(name.substr(0, slash) + "Floor" + name.substr(slash));
            const auto withRaster = milliseconds_.find(name.substr(0, slash) + "FloorWithRaster" + name.substr(slash));
            // A filter on the command line may leave a floor out; such a case gets no ratio line.
            if (floor != milliseconds_.end() && withRaster != milliseconds_.end())
                std::printf("  %-28s %6.0f ms: floor %6.0f ms %5.2fx; with raster %6.0f ms %5.2fx\n", name.c_str(),
                            time, floor->second, time / floor->second, withRaster->second, time / withRaster->second);
        }
    }

private:
    // "BM_TilesToMap/8/iterations:4/repeats:3" -> "BM_TilesToMap/8"
    static std::string CaseName(const std::string& name) { return name.substr(0, name.find("/iterations")); }
    std::map<std::string, double> milliseconds_;
};

// Memory: each case once in a fresh process, its peak resident size against the rasters it holds.
struct MemoryCase {
    const char* name;
    void (*run)(int);
    int bits;
    std::size_t rasterBytes;  // the rasters at their largest moment, and the index buffer
};

std::size_t RasterBytes(int bits, std::int32_t cellsWide, std::int32_t cellsHigh)
{
    return RowStride(cellsWide * TileSize, bits) * static_cast<std::size_t>(cellsHigh * TileSize);
}

// Parent and child each build this list and share only a position in it, so the order must be the
// same in both: 0 and 1 are the 8-bit cases, 2 and 3 the 24-bit ones, 4 the sequential cut.
std::vector<MemoryCase> MemoryCases()
{
    const std::size_t index = static_cast<std::size_t>(MapWidth) * MapHeight * IndexSize;
    std::vector<MemoryCase> cases;
    for (const int bits : {8, 24}) {
        // Source and target are counted together, as a conversion holds both at its largest
        // moment.
        const std::size_t rasters = RasterBytes(bits, MapWidth, MapHeight) + RasterBytes(bits, TilesWidth, TilesHeight);
        cases.push_back({"tiles-to-map", TilesToMapCase, bits, rasters + index});
        cases.push_back({"map-to-tiles", MapToTilesCase, bits, rasters + index});
    }
    cases.push_back({"map-to-tiles sequential", MapToTilesSequentialCase, 24,
                     RasterBytes(24, MapWidth, MapHeight) + RasterBytes(8, TilesWidth, TilesHeight)});
    return cases;
}

// Linux gives ru_maxrss in KiB, so one division by 1024 yields MiB.
double PeakMiB(const rusage& usage) { return static_cast<double>(usage.ru_maxrss) / 1024.0; }

int MeasureMemory(const char* self)
{
    const Files files(NewFolder(), true);
    const std::vector<MemoryCase> cases = MemoryCases();
    auto runChild = [&](const std::string& which) {
        // Puts the lines printed so far ahead of anything the child prints.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const std::string dir = files.dir.string();
            // Four arguments and the closing null that execv requires; main checks for all four
            // before it takes the --memory-case branch.
            const char* argv[] = {self, "--memory-case", which.c_str(), dir.c_str(), nullptr};
            execv("/proc/self/exe", const_cast<char* const*>(argv));
            // Reached only if execv fails. _exit leaves at once, without running exit handlers or
            // flushing stdio buffers copied from the parent.
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        // Gives the usage of this one child; a total over all children would keep the largest peak
        // seen so far and hide the smaller cases after it.
        wait4(child, &status, 0, &usage);
        return usage;
    };
    const double baseline = PeakMiB(runChild("none"));
    std::printf("peak resident memory, each case in its own process (program alone: %.1f MiB)\n", baseline);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const double peak = PeakMiB(runChild(std::to_string(i)));
        // For the 8-bit tiles-to-map case: 138215424 + 4194304 + 269952 bytes are 136.1 MiB, so up
        // to 149.7 MiB counts as within. The program's own baseline is printed but not subtracted.
        const double allowed = static_cast<double>(cases[i].rasterBytes) / 1048576.0 * 1.1;
        std::printf("  %-24s %2d bits: %7.1f MiB; rasters + index %7.1f MiB, +10%% %7.1f MiB: %s\n", cases[i].name,
                    cases[i].bits, peak, cases[i].rasterBytes / 1048576.0, allowed,
                    peak <= allowed ? "within" : "over");
    }
    return 0;
}

int RunMemoryCase(const std::string& which, const std::string& dir)
{
    // The baseline child leaves before it touches any file or raster, so its peak is that of the
    // program alone.
    if (which == "none")
        return 0;
    const Files files(dir, false);
    inputs = &files;
    // The position comes as text from MeasureMemory; at() throws if it lies past the end of the
    // list.
    const MemoryCase c = MemoryCases().at(std::stoul(which));
    c.run(c.bits);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--memory") == 0)
        return MeasureMemory(argv[0]);
    if (argc > 3 && std::strcmp(argv[1], "--memory-case") == 0)
        return RunMemoryCase(argv[2], argv[3]);
    benchmark::Initialize(&argc, argv);
    // Must stay alive until the benchmarks have run, since inputs points to it; its destructor
    // removes the folder when main returns.
    const Files files(NewFolder(), true);
    inputs = &files;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
