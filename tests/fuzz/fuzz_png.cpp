// The PNG reader on a file: no raster past the limit of platform/Png.h; the rows read
// a few at a time with some passed over are the rows of the whole picture, or the same
// error; every picture read is written (whole and in bands, the same bytes) and read
// back unchanged.
#include "FuzzSupport.h"
#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/Png.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

using namespace tesselvar;
using fuzz::Finding;

namespace {

std::optional<Raster> ReadWhole(const std::string& file, std::string& error)
{
    try {
        return ReadPngFile(file);
    } catch (const Error& e) {
        error = e.what();
        return std::nullopt;
    }
}

void ExpectSame(const Raster& a, const Raster& b, const char* what)
{
    if (a.Width != b.Width || a.Height != b.Height || a.BitsPerPixel != b.BitsPerPixel || a.Stride != b.Stride ||
        a.ColorTable != b.ColorTable || a.AlphaMask != b.AlphaMask)
        Finding(std::string(what) + ": size or format differs");
    if (a.Pixels != b.Pixels)
        Finding(std::string(what) + ": pixels differ");
}

// The row reader: every third row passed over, the others read two at a time.
void CheckRowReader(const std::string& file, const std::optional<Raster>& whole, const std::string& wholeError)
{
    std::string error;
    try {
        PngRowReader reader(file);
        if (!whole)
            return;  // a file damaged past its headers fails on a later row
        std::vector<std::uint8_t> a(whole->Stride), b(whole->Stride);
        std::uint8_t* rows[] = {a.data(), b.data()};
        for (int turn = 0; reader.NextRow() >= 0; ++turn) {
            const std::int32_t y = reader.NextRow();
            if (turn % 3 == 2) {
                reader.SkipRows(1);
                continue;
            }
            const std::int32_t count = std::min(2, whole->Height - y);
            reader.ReadRows(rows, count);
            for (std::int32_t k = 0; k < count; ++k)
                if (!std::equal(rows[k], rows[k] + whole->Stride, whole->Row(y + k)))
                    Finding("row reader: row " + std::to_string(y + k) + " differs");
        }
    } catch (const Error& e) {
        error = e.what();
        if (whole)
            Finding("the row reader refuses what ReadPngFile reads: " + error);
    }
    if (!whole && error.empty())
        Finding("the row reader reads what ReadPngFile refuses: " + wholeError);
}

std::string Bytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = fuzz::ScratchFile("in.png");
    fuzz::WriteFile(file, data, size);
    std::string error;
    const std::optional<Raster> raster = ReadWhole(file, error);
    if (raster && !RleRasterAllowed(raster->Pixels.size(), size))
        Finding("a raster of " + std::to_string(raster->Pixels.size()) + " bytes from " + std::to_string(size));
    CheckRowReader(file, raster, error);
    if (!raster)
        return 0;

    const std::string whole = fuzz::ScratchFile("whole.png"), bands = fuzz::ScratchFile("bands.png");
    WritePngFile(*raster, whole);
    PngRowWriter writer(*raster, bands);
    for (std::int32_t top = 0; top < raster->Height; top += 3)
        writer.WriteRows(*raster, top, std::min(3, raster->Height - top));
    writer.Commit();
    if (Bytes(whole) != Bytes(bands))
        Finding("rows written in bands differ from the whole raster written");
    std::string backError;
    const std::optional<Raster> back = ReadWhole(whole, backError);
    if (!back)
        Finding("a written picture does not read back: " + backError);
    ExpectSame(*raster, *back, "written and read back");
    return 0;
}
