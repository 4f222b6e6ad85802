// Whole-row pixel conversion between a raster's own format and 0xAARRGGBB.
// A decoder or encoder is set up once for a raster and then used row by row.
#pragma once

#include "platform/Palette.h"
#include "platform/Raster.h"

#include <array>
#include <cstdint>

namespace tesselvar {

// Reads pixels of one raster as 0xFFRRGGBB. Palette indices beyond the colour
// table read as black. Mask channels are scaled to 8 bits with rounding.
class RowDecoder {
public:
    explicit RowDecoder(const Raster& raster);
    void Decode(const std::uint8_t* row, std::int32_t x, std::int32_t count, std::uint32_t* out) const;

private:
    struct Channel {
        std::uint32_t Mask = 0;
        int Shift = 0;
        int Bits = 0;
        std::array<std::uint8_t, 256> Scale{};  // Bits <= 8: field value -> 8 bits
        std::uint8_t operator()(std::uint32_t pixel) const;
    };
    int bits_;
    bool defaultMasks_ = false;
    std::array<std::uint32_t, 256> palette_{};
    Channel red_, green_, blue_;
};

// Writes 0x??RRGGBB pixels into one raster in its format: the nearest table
// entry for formats up to 8 bits, scaled channels (alpha all ones) for masks.
class RowEncoder {
public:
    explicit RowEncoder(const Raster& raster);
    void Encode(std::uint8_t* row, std::int32_t x, std::int32_t count, const std::uint32_t* in);

private:
    int bits_;
    bool defaultMasks_ = false;
    PaletteMatcher* matcher_ = nullptr;
    std::array<std::uint32_t, 256> red_{}, green_{}, blue_{};
    std::uint32_t alpha_ = 0;
};

// Palette index of pixel x in a row of 1, 4 or 8 bits per pixel, and its setter.
inline int GetIndex(const std::uint8_t* row, std::int32_t x, int bits)
{
    switch (bits) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    default: return row[x];
    }
}

inline void SetIndex(std::uint8_t* row, std::int32_t x, int bits, int index)
{
    switch (bits) {
    case 1: {
        const int shift = 7 - (x & 7);
        row[x >> 3] = static_cast<std::uint8_t>((row[x >> 3] & ~(1 << shift)) | ((index & 1) << shift));
        break;
    }
    case 4:
        if (x & 1)
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (index & 0x0F));
        else
            row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((index & 0x0F) << 4));
        break;
    default: row[x] = static_cast<std::uint8_t>(index); break;
    }
}

// True when the raster's masks are the default ones of its format.
bool HasDefaultMasks(const Raster& raster);

}  // namespace tesselvar
