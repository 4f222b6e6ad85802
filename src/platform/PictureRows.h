// Picture files a few rows at a time, whatever their format: what the streamed
// conversions read a map from and write a map to (BMP in BmpRows.h, PNG in Png.h).
#pragma once

#include "platform/Raster.h"

#include <cstdint>

namespace tesselvar {

// Gives a picture file's rows in the order the file holds them.
class PictureRowReader {
public:
    virtual ~PictureRowReader() = default;

    // The picture's size, format, colour table and masks, and Stride; no pixels.
    virtual const Raster& Format() const = 0;
    // True when the rows come top row first, false when bottom row first.
    virtual bool TopDown() const = 0;
    // The picture row (0 = top) that the next ReadRow gives; -1 after the last one.
    virtual std::int32_t NextRow() const = 0;
    // Reads the next row into row, Format().Stride bytes; std::logic_error after the last row.
    virtual void ReadRow(std::uint8_t* row) = 0;
    // Reads the next count rows (at most those left), in file order, into rows[0] ... rows[count - 1].
    virtual void ReadRows(std::uint8_t* const* rows, std::int32_t count) = 0;
    // Passes over the next count rows (at most those left).
    virtual void SkipRows(std::int32_t count) = 0;
};

// Writes a picture file from rows given in the order the file holds them, through a
// ReplacingFileWriter: nothing takes the target's place until Commit().
class PictureRowWriter {
public:
    virtual ~PictureRowWriter() = default;

    // True when the file takes its rows top row first, false when bottom row first.
    virtual bool TopDown() const = 0;
    // Writes rows top .. top + count - 1 of rows (Stride bytes each, as in the format) in file
    // order: top row first when TopDown(), else bottom row first.
    virtual void WriteRows(const Raster& rows, std::int32_t top, std::int32_t count) = 0;
    // After all the format's Height rows: puts the file in the target's place.
    virtual void Commit() = 0;
};

}  // namespace tesselvar
