// Rasters in every BMP pixel format, and the whole-row operations on them.
#pragma once

#include "platform/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tesselvar {

// One colour-table entry, in the byte order of a BMP file.
struct RgbQuad {
    std::uint8_t Blue = 0;
    std::uint8_t Green = 0;
    std::uint8_t Red = 0;
    std::uint8_t Reserved = 0;
    friend bool operator==(const RgbQuad&, const RgbQuad&) = default;
};

struct Rgb {
    std::uint8_t Red = 0;
    std::uint8_t Green = 0;
    std::uint8_t Blue = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct BmpOrigin;

// Width x Height pixels of BitsPerPixel (1, 4, 8, 16, 24 or 32) bits, rows of
// Stride bytes (padded to 4) in one buffer, top row first.
struct Raster {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    int BitsPerPixel = 1;
    std::vector<RgbQuad> ColorTable;  // formats up to 8 bits: at most 2^BitsPerPixel entries
    std::uint32_t RedMask = 0;        // 16 and 32 bits: channel masks
    std::uint32_t GreenMask = 0;
    std::uint32_t BlueMask = 0;
    std::uint32_t AlphaMask = 0;
    std::size_t Stride = 0;
    std::vector<std::uint8_t> Pixels;
    // The BMP file the raster was read from, where its headers can be written back (Bmp.h).
    std::shared_ptr<const BmpOrigin> Origin;

    bool Empty() const { return Width <= 0 || Height <= 0; }
    std::uint8_t* Row(std::int32_t y) { return Pixels.data() + static_cast<std::size_t>(y) * Stride; }
    const std::uint8_t* Row(std::int32_t y) const { return Pixels.data() + static_cast<std::size_t>(y) * Stride; }
};

// The headers of a BMP file (every byte before its pixels) and the size and format
// they describe: a raster that still has that size and format is written with them,
// so header kind, resolution and colours used stay as the file had them.
struct BmpOrigin {
    std::string Headers;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    int BitsPerPixel = 0;
    std::vector<RgbQuad> ColorTable;
    std::uint32_t RedMask = 0, GreenMask = 0, BlueMask = 0, AlphaMask = 0;
};

// Whether raster still has the size and format its origin's headers describe.
bool OriginFits(const Raster& raster);

// The handle by which the program refers to a raster it shares with a picture.
// Shared ownership: a raster lives as long as anything still refers to it.
using RasterHandle = std::shared_ptr<Raster>;

// Bytes of one row, padded to a multiple of 4.
std::size_t RowStride(std::int32_t width, int bitsPerPixel);

// Default channel masks for 16 bits (5-5-5) and 32 bits (8-8-8); none for other formats.
void SetDefaultMasks(Raster& raster);

// Gives the raster size bytes of zero pixels. Large buffers are placed on 2 MiB
// pages where the system offers them: touching a fresh buffer page by page in
// 4 KiB steps costs more than every copy the conversions make into it.
void ZeroFillPixels(Raster& raster, std::size_t size);

// A zero-filled raster. Formats up to 8 bits get an all-black table of 2^bpp entries.
Raster NewRaster(std::int32_t width, std::int32_t height, int bitsPerPixel);

// The size, format, colour table and masks of a raster like NewCompatibleRaster's, and
// its Stride, without pixels: what a picture streamed a few rows at a time is.
Raster CompatibleFormat(const Raster& like, std::int32_t width, std::int32_t height);

// A zero-filled raster of the same format, colour table and masks as `like`;
// compatible with an empty raster means 1 bit per pixel.
Raster NewCompatibleRaster(const Raster& like, std::int32_t width, std::int32_t height);

// The 256-colour table used when a raster is changed to 8 bits per pixel.
const std::vector<RgbQuad>& GeneralPurposePalette();

// Changes the raster to 8 bits per pixel with the general-purpose table,
// each pixel taking the nearest colour.
void ChangeTo8Bits(Raster& raster);

// True when pixels of a and b mean the same colours byte for byte: the same bits
// per pixel and the same colour table (formats up to 8 bits) or channel masks.
bool SameFormat(const Raster& a, const Raster& b);

// Copies the rectangle source of src to dst with its top-left corner at
// (dstX, dstY), clipped to both rasters. Same format: one memcpy per row.
// Different formats: each pixel becomes the nearest colour of dst's format.
void CopyRect(const Raster& src, const Rect& source, Raster& dst, std::int32_t dstX, std::int32_t dstY);

// Colour of one pixel; (x, y) must lie inside the raster.
Rgb PixelColor(const Raster& raster, std::int32_t x, std::int32_t y);

// count pixels of row y from column x, as 0xAARRGGBB with alpha 255, clipped by the caller.
void RowToArgb(const Raster& raster, std::int32_t y, std::int32_t x, std::int32_t count, std::uint32_t* out);

// Fill, or frame one pixel wide along the inside edge, a rectangle clipped to the raster,
// in the raster's own format (the nearest colour-table entry for formats up to 8 bits).
void FillRect(Raster& raster, const Rect& rect, Rgb color);
void FrameRect(Raster& raster, const Rect& rect, Rgb color);

// Draws a small image of 0xAARRGGBB pixels (alpha ignored) with its top-left
// corner at (x, y), clipped, each pixel mapped to the raster's format.
void DrawArgbImage(Raster& raster, std::int32_t x, std::int32_t y, const std::uint32_t* pixels, std::int32_t width,
                   std::int32_t height, std::size_t pixelsPerRow);

}  // namespace tesselvar
