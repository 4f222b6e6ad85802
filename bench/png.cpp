// PNG maps on the command line's streamed conversions against plain libspng, side by side:
// tiles-to-map writing a PNG map against a plain libspng encode of the same picture at the
// same level and filters; map-to-tiles reading a PNG map against a plain libspng decode of the
// same file (and, to show what the cutting itself costs, map-to-tiles from the same map as BMP).
// Also the deflate levels on the large map: time and size of a plain encode.
//
//   bench_png [rounds]      # default 5 rounds; files in $TMPDIR, else /tmp
//   bench_png --levels      # plain encodes at levels 1 to 9, 8 and 24 bits
#include "platform/Png.h"
#include "conversion/ConversionPlan.h"
#include "conversion/StreamedConversions.h"
#include "platform/Bmp.h"

#include "LargeCase.h"

#include <spng.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace tesselvar;
namespace fs = std::filesystem;

namespace {

// The steady clock can't be set back in mid-run, so the difference is a true elapsed time. It is
// returned in fractional milliseconds.
double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's list in the order of the rounds. An even
// count averages the two middle values: of four, those at indexes 1 and 2. The list must hold at
// least one value.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// SPNG_EOI is how libspng reports that the last row is done, so it passes as success along with 0.
// Any other code prints its text and ends the whole run, so that no figure comes from a half-done
// job.
void Require(int result, const char* what)
{
    if (result != 0 && result != SPNG_EOI) {
        std::fprintf(stderr, "%s: %s\n", what, spng_strerror(result));
        std::exit(1);
    }
}

// A map picture as libspng takes and gives it: the header, the palette and the rows.
struct PlainPicture {
    spng_ihdr ihdr{};
    spng_plte plte{};
    bool palette = false;
    // SPNG_FMT_PNG keeps the file's own pixel layout, so a palette picture stays as indexes and
    // can be encoded again without conversion.
    int format = SPNG_FMT_PNG;
    std::size_t rowBytes = 0;
    std::vector<unsigned char> pixels;
};

// The header is read first because its colour type decides whether there is a palette to fetch,
// and its height is needed to split the pixels into rows.
PlainPicture DecodeWhole(const std::string& file)
{
    PlainPicture p;
    std::FILE* f = std::fopen(file.c_str(), "rb");
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_file(ctx, f);
    Require(spng_get_ihdr(ctx, &p.ihdr), "ihdr");
    p.palette = p.ihdr.color_type == SPNG_COLOR_TYPE_INDEXED;
    // Asked for only on indexed pictures: on a truecolour file without a palette the call returns
    // an error, and Require would end the run.
    if (p.palette)
        Require(spng_get_plte(ctx, &p.plte), "plte");
    std::size_t size = 0;
    Require(spng_decoded_image_size(ctx, p.format, &size), "size");
    p.pixels.resize(size);
    // Decoded rows are packed without padding, so the division is exact: a 24-bit picture 100
    // pixels wide has 300 bytes per row.
    p.rowBytes = size / p.ihdr.height;
    Require(spng_decode_image(ctx, p.pixels.data(), size, p.format, 0), "decode");
    spng_ctx_free(ctx);
    std::fclose(f);
    return p;
}

// The floor of writing: the picture's rows encoded row by row to a file, flushed to disk.
void PlainEncode(const PlainPicture& p, const std::string& file, int level)
{
    std::FILE* f = std::fopen(file.c_str(), "wb");
    spng_ctx* ctx = spng_ctx_new(SPNG_CTX_ENCODER);
    spng_set_png_file(ctx, f);
    // libspng takes a pointer to a header that isn't const, so a copy is handed over and the
    // shared picture stays unchanged for the next round.
    spng_ihdr ihdr = p.ihdr;
    Require(spng_set_ihdr(ctx, &ihdr), "set ihdr");
    if (p.palette) {
        spng_plte plte = p.plte;
        Require(spng_set_plte(ctx, &plte), "set plte");
        // Palette indexes are labels rather than amounts, so row filters seldom help them.
        // Truecolour pictures keep libspng's default choice of filters.
        spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_NONE);
    }
    // Options have to be set before the encode call below, which starts the compression.
    spng_set_option(ctx, SPNG_IMG_COMPRESSION_LEVEL, level);
    // With no pixels given, the progressive flag only prepares the encoder for the row calls that
    // follow. The finalize flag has the end of the PNG written after the last row.
    Require(spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG, SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE), "encode");
    for (std::uint32_t y = 0; y < p.ihdr.height; ++y)
        Require(spng_encode_row(ctx, p.pixels.data() + y * p.rowBytes, p.rowBytes), "row");
    // Freeing the context doesn't close the FILE, which stays ours to flush and close.
    spng_ctx_free(ctx);
    std::fflush(f);
    // fflush hands the C library's buffer to the system and fsync then waits for the disk. The
    // other way round, the last buffered bytes would miss the wait.
    fsync(fileno(f));
    std::fclose(f);
}

// The floor of reading: every row decoded, one row buffer, as the reader decodes them.
void PlainDecode(const std::string& file, bool palette)
{
    std::FILE* f = std::fopen(file.c_str(), "rb");
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_file(ctx, f);
    // SPNG_FMT_RAW leaves palette indexes as they are stored, one byte each at 8 bits. Truecolour
    // comes out as three bytes per pixel.
    const int format = palette ? SPNG_FMT_RAW : SPNG_FMT_RGB8;
    std::size_t size = 0;
    Require(spng_decoded_image_size(ctx, format, &size), "size");
    spng_ihdr ihdr{};
    spng_get_ihdr(ctx, &ihdr);
    std::vector<unsigned char> row(size / ihdr.height);
    Require(spng_decode_image(ctx, nullptr, 0, format, SPNG_DECODE_PROGRESSIVE), "decode");
    int result = 0;
    // Rows return 0 until the last one gives SPNG_EOI. An error ends the loop too, and the check
    // after it tells the two apart.
    do
        result = spng_decode_row(ctx, row.data(), row.size());
    while (result == 0);
    Require(result, "row");
    spng_ctx_free(ctx);
    std::fclose(f);
}

std::uint64_t FileSize(const std::string& file) { return fs::file_size(file); }

}  // namespace

int main(int argc, char** argv)
{
    const bool levels = argc > 1 && std::string(argv[1]) == "--levels";
    const int rounds = argc > 1 && !levels ? std::atoi(argv[1]) : 5;
    // A TMPDIR that is set but empty counts as unset.
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = fs::path(tmp && *tmp ? tmp : "/tmp") / ("tesselvar-bench-png-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const auto file = [&](const std::string& name) { return (dir / name).string(); };
    const TGameInfo game = bench::LargeProfile();
    {
        // The temporary stream closes at the end of this statement, so the table is complete
        // before its path goes to the plans.
        const std::vector<std::uint8_t> index = bench::LargeIndexTable();
        std::ofstream(file("index.tbl"), std::ios::binary)
            .write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
    }
    const ConversionPlan toMap = ConversionPlan::Checked(game, Direction::TilesToMap, file("index.tbl"));
    const ConversionPlan toTiles = ConversionPlan::Checked(game, Direction::MapToTiles, file("index.tbl"));
    NoProgress progress;
    NoMessages messages;
    std::printf("Large case, %d x %d pixels; PNG level %d; files in %s\n", bench::MapWidth * bench::TileSize,
                bench::MapHeight * bench::TileSize, PngCompressionLevel, dir.c_str());
    for (const int bits : {8, 24}) {
        WriteBmpFile(*bench::LargeTileset(bits), file("tiles.bmp"));
        // These two maps are made outside the timings. They are the input of the reading jobs, and
        // the PNG also supplies the pixels for the plain encodes.
        StreamTilesToMap(toMap, file("tiles.bmp"), file("map.png"), progress, messages);
        StreamTilesToMap(toMap, file("tiles.bmp"), file("map.bmp"), progress, messages);
        const PlainPicture picture = DecodeWhole(file("map.png"));
        if (levels) {
            std::printf("\n%d bits: level, plain encode ms (median of 3), size MiB\n", bits);
            for (int level = 1; level <= 9; ++level) {
                std::vector<double> times;
                for (int i = 0; i < 3; ++i)
                    times.push_back(Milliseconds([&] { PlainEncode(picture, file("level.png"), level); }));
                std::printf("  %d  %8.0f  %8.2f\n", level, Median(times), FileSize(file("level.png")) / 1048576.0);
            }
            continue;
        }
        std::vector<double> write, writeFloor, read, readFloor, readBmp;
        for (int round = 0; round < rounds; ++round) {
            const auto converter = [&] {
                write.push_back(Milliseconds(
                    [&] { StreamTilesToMap(toMap, file("tiles.bmp"), file("out.png"), progress, messages); }));
                read.push_back(Milliseconds([&] {
                    // The empty BaseTileset means that these runs cut a tileset without an
                    // existing one beneath it.
                    StreamMapToTiles(toTiles, file("map.png"), file("out-tiles.bmp"), BaseTileset{}, progress,
                                     messages);
                }));
                readBmp.push_back(Milliseconds([&] {
                    StreamMapToTiles(toTiles, file("map.bmp"), file("out-tiles.bmp"), BaseTileset{}, progress,
                                     messages);
                }));
            };
            const auto floor = [&] {
                writeFloor.push_back(
                    Milliseconds([&] { PlainEncode(picture, file("floor.png"), PngCompressionLevel); }));
                readFloor.push_back(Milliseconds([&] { PlainDecode(file("map.png"), picture.palette); }));
            };
            // The order swaps each round, converter first in round 0 and plain libspng first in
            // round 1, so that drift in caches or clock speed doesn't always favour one side.
            if (round % 2) {
                floor();
                converter();
            } else {
                converter();
                floor();
            }
        }
        // A cheap check that both encoders did the same work, made on the last round's files.
        // Different sizes point to different settings or pixels, and the printed line then says
        // so.
        const bool same = FileSize(file("out.png")) == FileSize(file("floor.png"));
        std::printf("\n%d bits, map %.1f MiB as PNG; medians of %d rounds, ms:\n", bits,
                    FileSize(file("map.png")) / 1048576.0, rounds);
        std::printf("  tiles-to-map to PNG %8.0f   plain encode %8.0f   ratio %.2f%s\n", Median(write),
                    Median(writeFloor), Median(write) / Median(writeFloor), same ? "" : "   (sizes differ!)");
        std::printf("  map-to-tiles from PNG %6.0f   plain decode %8.0f   ratio %.2f\n", Median(read),
                    Median(readFloor), Median(read) / Median(readFloor));
        std::printf("  (map-to-tiles from the same map as BMP, the cutting without PNG: %.0f)\n", Median(readBmp));
    }
    fs::remove_all(dir);
    return 0;
}
