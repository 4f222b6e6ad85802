// PNG files, decoded and encoded by libspng, a few rows at a time.
//
// Read: every colour type and bit depth. Palette pictures become rasters of 1, 4
// (from 2 and 4 bits) or 8 bits per pixel whose colour table is the file's palette,
// every entry in order; grey pictures the same with a table of evenly spaced greys;
// RGB pictures 24 bits; grey or RGB with an alpha channel 32 bits with an alpha mask.
// 16 bits per channel are reduced to 8 (the high byte). Transparency (tRNS), gamma and
// colour profiles are not applied; text and other metadata are not read. Rows come top
// row first; an interlaced picture is decoded whole when the reader opens.
// Limits, checked before anything is allocated: the raster (or an interlaced picture
// decoded whole, where that is larger) may exceed RleRasterFloor (64 MiB) only when it
// is at most RleBytesPerFileByte (1024) bytes per byte of the file (deflate expands
// no further); ancillary chunks are bounded by the PNG limits of platform/Limits.h.
// Errors: "PNG image is not valid", with a detail line naming the file and what is
// wrong ("not a PNG file", "damaged PNG data (CRC)", ...); "Stream read error" for a
// file that ends early; "Cannot open file %s".
//
// Write: the raster's own format. 1, 4 and 8 bits as a palette picture of that depth
// whose palette is the colour table, every entry in order; 16 and 24 bits as RGB;
// 32 bits with an alpha mask as RGBA, without one as RGB. Rows go top row first,
// through a ReplacingFileWriter; a whole raster is written as the same rows, so it
// gives the same bytes as the rows written a few at a time.
#pragma once

#include "platform/PictureRows.h"
#include "platform/Raster.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tesselvar {

// The deflate level written PNG files use (bench/README.md gives the measurement).
inline constexpr int PngCompressionLevel = 6;

class PngRowReader final : public PictureRowReader {
public:
    explicit PngRowReader(const std::string& fileName);
    ~PngRowReader() override;
    PngRowReader(const PngRowReader&) = delete;
    PngRowReader& operator=(const PngRowReader&) = delete;

    const Raster& Format() const override;
    bool TopDown() const override { return true; }
    std::int32_t NextRow() const override;
    void ReadRow(std::uint8_t* row) override;
    void ReadRows(std::uint8_t* const* rows, std::int32_t count) override;
    void SkipRows(std::int32_t count) override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

class PngRowWriter final : public PictureRowWriter {
public:
    // level: the deflate level, 0 (stored) to 9.
    PngRowWriter(const Raster& format, const std::string& fileName, int level = PngCompressionLevel);
    ~PngRowWriter() override;
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    bool TopDown() const override { return true; }
    void WriteRows(const Raster& rows, std::int32_t top, std::int32_t count) override;
    void Commit() override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// A whole PNG file into a raster, and a raster into a PNG file, as above.
Raster ReadPngFile(const std::string& fileName);
void WritePngFile(const Raster& raster, const std::string& fileName);

}  // namespace tesselvar
