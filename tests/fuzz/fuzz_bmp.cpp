// The BMP reader from memory and from a file (the same result either way, within the
// limits the reader states), and the row reader on the same file (the same error, or the
// same format and rows, read one at a time and a few per call), then every picture it
// reads written and read back unchanged.
#include "FuzzSupport.h"
#include "platform/Bmp.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace tesselvar;
using fuzz::Finding;

namespace {

std::optional<Raster> Read(const std::function<Raster()>& read, std::string& error)
{
    try {
        return read();
    } catch (const Error& e) {
        error = e.what();
        return std::nullopt;
    }
}

// The table a written picture carries: an empty one goes out as all black.
std::vector<RgbQuad> WrittenTable(const Raster& r)
{
    if (r.BitsPerPixel <= 8 && r.ColorTable.empty())
        return std::vector<RgbQuad>(std::size_t{1} << r.BitsPerPixel);
    return r.ColorTable;
}

void ExpectSameFormat(const Raster& a, const Raster& b, const char* what)
{
    if (a.Width != b.Width || a.Height != b.Height || a.BitsPerPixel != b.BitsPerPixel || a.Stride != b.Stride)
        Finding(std::string(what) + ": size or format differs");
    if (WrittenTable(a) != WrittenTable(b))
        Finding(std::string(what) + ": colour table differs");
    if (a.BitsPerPixel >= 16 && (a.RedMask != b.RedMask || a.GreenMask != b.GreenMask || a.BlueMask != b.BlueMask ||
                                 a.AlphaMask != b.AlphaMask))
        Finding(std::string(what) + ": masks differ");
}

void ExpectSame(const Raster& a, const Raster& b, const char* what)
{
    ExpectSameFormat(a, b, what);
    if (a.Pixels != b.Pixels)
        Finding(std::string(what) + ": pixels differ");
}

// The row reader on file: the error ReadBmpFile gave, or its format and rows (every
// other row read, the others passed over).
void CheckRowReader(const std::string& file, const std::optional<Raster>& whole, const std::string& wholeError)
{
    std::string error;
    try {
        BmpRowReader reader(file);
        if (!whole)
            Finding("the row reader opens what ReadBmpFile refuses: " + wholeError);
        if (!reader.Format().Pixels.empty())
            Finding("the row reader's format holds pixels");
        ExpectSameFormat(*whole, reader.Format(), "row reader");
        std::vector<std::uint8_t> row(whole->Stride);
        for (bool skip = false; reader.NextRow() >= 0; skip = !skip) {
            const std::int32_t y = reader.NextRow();
            if (skip) {
                reader.SkipRows(1);
                continue;
            }
            reader.ReadRow(row.data());
            if (!std::equal(row.begin(), row.end(), whole->Row(y)))
                Finding("row reader: row " + std::to_string(y) + " differs");
        }
    } catch (const Error& e) {
        error = e.what();
    }
    if (error != wholeError)
        Finding("row reader and file disagree: \"" + error + "\" against \"" + wholeError + "\"");
}

// The rows of a picture ReadBmpFile read, read again one to three per ReadRows call,
// every fourth turn passing over two.
void CheckRowBatches(const std::string& file, const Raster& whole)
{
    try {
        BmpRowReader reader(file);
        std::vector<std::vector<std::uint8_t>> buffers(3, std::vector<std::uint8_t>(whole.Stride));
        std::uint8_t* rows[] = {buffers[0].data(), buffers[1].data(), buffers[2].data()};
        for (int turn = 0; reader.NextRow() >= 0; ++turn) {
            const std::int32_t y = reader.NextRow();
            if (turn % 4 == 3) {
                reader.SkipRows(2);
                continue;
            }
            const std::int32_t left = reader.TopDown() ? whole.Height - y : y + 1;
            const std::int32_t count = std::min(turn % 4 + 1, left);
            reader.ReadRows(rows, count);
            for (std::int32_t k = 0; k < count; ++k)
                if (!std::equal(rows[k], rows[k] + whole.Stride, whole.Row(reader.TopDown() ? y + k : y - k)))
                    Finding("row reader, rows read in batches: row " + std::to_string(y) + " + " + std::to_string(k) +
                            " differs");
        }
    } catch (const Error& e) {
        Finding(std::string("the row reader fails on rows read in batches: ") + e.what());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string memoryError;
    const std::optional<Raster> raster = Read([&] { return ReadBmp(data, size); }, memoryError);
    if (raster && !RleRasterAllowed(raster->Pixels.size(), size))
        Finding("a raster of " + std::to_string(raster->Pixels.size()) + " bytes from " + std::to_string(size));

    const std::string file = fuzz::ScratchFile("in.bmp");
    fuzz::WriteFile(file, data, size);
    std::string fileError;
    const std::optional<Raster> fromFile = Read([&] { return ReadBmpFile(file); }, fileError);
    if (raster.has_value() != fromFile.has_value() || memoryError != fileError)
        Finding("memory and file disagree: \"" + memoryError + "\" against \"" + fileError + "\"");
    CheckRowReader(file, fromFile, fileError);
    if (!raster)
        return 0;
    CheckRowBatches(file, *fromFile);
    ExpectSame(*raster, *fromFile, "file against memory");

    const std::string out = fuzz::ScratchFile("out.bmp");
    WriteBmpFile(*raster, out);
    std::string backError;
    const std::optional<Raster> back = Read([&] { return ReadBmpFile(out); }, backError);
    if (!back)
        Finding("a written picture does not read back: " + backError);
    ExpectSame(*raster, *back, "written and read back");
    return 0;
}
