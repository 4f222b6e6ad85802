// BMP files a few rows at a time, for pictures too large to hold whole: a reader
// that gives the rows in the order the file holds them and a writer that takes
// them bottom row first, as the file holds them.
#pragma once

#include "platform/PictureRows.h"
#include "platform/Raster.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tesselvar {

// Reads a BMP file's rows in file order: the bottom row first, or the top row
// first in a top-down file. It accepts and refuses exactly the files ReadBmpFile
// does, with the same errors, all raised by the constructor where ReadBmpFile
// raises them before reading pixels; the rows hold exactly the bytes of the rows
// of the raster ReadBmpFile gives (RLE decoded, padding as there).
class BmpRowReader final : public PictureRowReader {
public:
    explicit BmpRowReader(const std::string& fileName);
    ~BmpRowReader() override;
    BmpRowReader(const BmpRowReader&) = delete;
    BmpRowReader& operator=(const BmpRowReader&) = delete;

    // The picture's size, format, colour table and masks, and Stride; no pixels.
    const Raster& Format() const override;
    bool TopDown() const override;

    // The picture row (0 = top) that the next ReadRow gives; -1 after the last one.
    std::int32_t NextRow() const override;
    // Reads the next row into row, Format().Stride bytes. Raises "Stream read error"
    // when the file has changed under the reader; std::logic_error after the last row.
    void ReadRow(std::uint8_t* row) override;
    // Reads the next count rows (at most those left), in file order, into rows[0] ... rows[count - 1]:
    // as count calls of ReadRow, in one read where the file allows.
    void ReadRows(std::uint8_t* const* rows, std::int32_t count) override;
    // Passes over the next count rows (at most those left), by seeking where the file allows.
    void SkipRows(std::int32_t count) override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// Writes a BMP file of format's size and format as WriteBmpFile writes a raster
// (the same bytes), its rows given bottom row first; through a ReplacingFileWriter,
// so nothing takes the target's place until Commit(), and a writer destroyed
// before that leaves the old file as it was and nothing beside it.
// Errors as WriteBmpFile's: "Cannot create file %s", "Stream write error".
class BmpRowWriter final : public PictureRowWriter {
public:
    BmpRowWriter(const Raster& format, const std::string& fileName);
    ~BmpRowWriter() override;
    BmpRowWriter(const BmpRowWriter&) = delete;
    BmpRowWriter& operator=(const BmpRowWriter&) = delete;

    // Writes rows top + count - 1 down to top of rows (Stride bytes each, as in the format:
    // rows.Stride must equal it). More rows than the format's Height in all, or rows outside
    // the raster given, raise std::logic_error.
    void WriteRowsUpward(const Raster& rows, std::int32_t top, std::int32_t count);
    bool TopDown() const override { return false; }
    void WriteRows(const Raster& rows, std::int32_t top, std::int32_t count) override
    {
        WriteRowsUpward(rows, top, count);
    }
    // After all the format's Height rows (before that: std::logic_error): puts the file in
    // the target's place.
    void Commit() override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tesselvar
