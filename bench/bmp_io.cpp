// Reading and writing a whole big map as a BMP file (18944 x 7296 pixels, the
// size of a 592 x 228 cell map of 32-pixel tiles) at 8 and 24 bits per pixel,
// against the floor: a plain write and read of the same number of bytes.
//
//     bench_bmp_io [--benchmark_filter=...]     files go to $TMPDIR (default /tmp)
#include "platform/Bmp.h"
#include "platform/Files.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tesselvar;

constexpr std::int32_t Width = 18944, Height = 7296;

std::string ScratchFile(const char* name)
{
    const char* folder = std::getenv("TMPDIR");
    return (std::filesystem::path(folder && *folder ? folder : "/tmp") / name).string();
}

const Raster& Map(int bits)
{
    static Raster maps[2];
    Raster& map = maps[bits == 8 ? 0 : 1];
    if (map.Empty()) {
        map = NewRaster(Width, Height, bits);
        for (std::size_t i = 0; i < map.ColorTable.size(); ++i)
            map.ColorTable[i] = RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 3),
                                        static_cast<std::uint8_t>(i * 7), 0};
        for (std::size_t i = 0; i < map.Pixels.size(); ++i)
            map.Pixels[i] = static_cast<std::uint8_t>(i * 2654435761u >> 13);
    }
    return map;
}

std::uint64_t FileBytes(const Raster& map) { return BmpHeaders(map).size() + map.Pixels.size(); }

void WriteBmp(benchmark::State& state)
{
    const Raster& map = Map(static_cast<int>(state.range(0)));
    const std::string file = ScratchFile("bench_bmp_write.bmp");
    for (auto _ : state)
        WriteBmpFile(map, file);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes(map)));
    std::filesystem::remove(file);
}

void ReadBmp(benchmark::State& state)
{
    const Raster& map = Map(static_cast<int>(state.range(0)));
    const std::string file = ScratchFile("bench_bmp_read.bmp");
    WriteBmpFile(map, file);
    for (auto _ : state) {
        Raster read = ReadBmpFile(file);
        benchmark::DoNotOptimize(read.Pixels.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * FileBytes(map)));
    std::filesystem::remove(file);
}

// The floor: the same bytes written to a new file beside the target, flushed to
// disk and renamed over it, the folder flushed after, as a save does; and read back
// into a buffer of their size.
void WriteFloor(benchmark::State& state)
{
    const Raster& map = Map(static_cast<int>(state.range(0)));
    const std::string file = ScratchFile("bench_floor_write.bin");
    const std::string temporary = file + ".tmp";
    const std::uint64_t size = FileBytes(map);
    for (auto _ : state) {
        std::FILE* out = std::fopen(temporary.c_str(), "wb");
        std::fwrite(map.Pixels.data(), 1, map.Pixels.size(), out);
        std::fwrite(map.Pixels.data(), 1, size - map.Pixels.size(), out);
        std::fflush(out);
        fsync(fileno(out));
        std::fclose(out);
        std::filesystem::rename(temporary, file);
        const int folder = open(std::filesystem::path(file).parent_path().c_str(), O_RDONLY | O_DIRECTORY);
        fsync(folder);
        close(folder);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    std::filesystem::remove(file);
}

// Read into a fresh buffer of a raster's kind (large pages where the system has them),
// as the reader's own raster is, so that both pay the same for new memory.
void ReadFloor(benchmark::State& state)
{
    const Raster& map = Map(static_cast<int>(state.range(0)));
    const std::string file = ScratchFile("bench_floor_read.bin");
    WriteBmpFile(map, file);
    const std::uint64_t size = FileBytes(map);
    for (auto _ : state) {
        Raster buffer = NewRaster(map.Width, map.Height + 1, map.BitsPerPixel);
        std::FILE* in = OpenFile(file, "rb");
        const std::size_t got = std::fread(buffer.Pixels.data(), 1, size, in);
        std::fclose(in);
        benchmark::DoNotOptimize(buffer.Pixels.data());
        if (got != size)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    std::filesystem::remove(file);
}

BENCHMARK(WriteFloor)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(WriteBmp)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReadFloor)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ReadBmp)->Arg(8)->Arg(24)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
