/*
 * Converts stretches of a raster row between the raster's packed format and 32-bit 0xAARRGGBB. The
 * constructors turn the colour table or the channel masks into lookup tables, so Decode and Encode
 * mostly switch on the bit depth and look values up. Both sides take a mask's position and width
 * from ShapeOf, and HasDefaultMasks lets them skip the channel work for plain 32-bit pixels.
 * Offsets are given in pixels; the caller must keep x and count within the row, as nothing here
 * checks them.
 */
#include "platform/PixelRows.h"

#include "platform/LittleEndian.h"

#include <bit>
#include <cstring>

namespace tesselvar {

namespace {

struct MaskShape {
    int Shift = 0;
    int Bits = 0;
};

// Turns a mask into a shift and a width: 0x7C00 has 10 zeros below its lowest one and then 5 ones,
// so it gives {10, 5}. A zero mask has to leave early, because countr_zero would return 32 and
// shifting a 32-bit value by 32 is undefined.
MaskShape ShapeOf(std::uint32_t mask)
{
    if (mask == 0)
        return {};
    const int shift = std::countr_zero(mask);
    // Only the lowest run of ones counts; holes in a mask are not a colour channel.
    const int bits = std::countr_one(mask >> shift);
    return {shift, bits};
}

}  // namespace

// An alpha mask makes a format non-default even when its colour masks are the usual ones. Depths
// other than 16 and 32 answer true.
bool HasDefaultMasks(const Raster& raster)
{
    if (raster.BitsPerPixel == 16)
        return raster.RedMask == 0x7C00 && raster.GreenMask == 0x03E0 && raster.BlueMask == 0x001F &&
               raster.AlphaMask == 0;
    if (raster.BitsPerPixel == 32)
        return raster.RedMask == 0xFF0000 && raster.GreenMask == 0xFF00 && raster.BlueMask == 0xFF &&
               raster.AlphaMask == 0;
    return true;
}

std::uint8_t RowDecoder::Channel::operator()(std::uint32_t pixel) const
{
    if (Bits == 0)
        return 0;
    // A 32-bit wide field needs its own constant, since 1u << 32 is undefined.
    const std::uint32_t v = (pixel >> Shift) & ((Bits >= 32) ? 0xFFFFFFFFu : ((1u << Bits) - 1));
    if (Bits <= 8)
        return Scale[v];
    // Fields wider than 8 bits have no table and keep their top 8 bits: a 10-bit 1023 becomes 1023
    // >> 2 = 255.
    return static_cast<std::uint8_t>(v >> (Bits - 8));
}

RowDecoder::RowDecoder(const Raster& raster) : bits_(raster.BitsPerPixel)
{
    if (bits_ <= 8) {
        for (std::size_t i = 0; i < raster.ColorTable.size() && i < palette_.size(); ++i) {
            const RgbQuad& q = raster.ColorTable[i];
            palette_[i] = 0xFF000000u | (std::uint32_t{q.Red} << 16) | (std::uint32_t{q.Green} << 8) | q.Blue;
        }
        // Filling up with opaque black lets Decode use an index beyond the colour table without a
        // bounds check.
        for (std::size_t i = raster.ColorTable.size(); i < palette_.size(); ++i)
            palette_[i] = 0xFF000000u;
        return;
    }
    defaultMasks_ = HasDefaultMasks(raster);
    const auto setUp = [](Channel& c, std::uint32_t mask) {
        const MaskShape shape = ShapeOf(mask);
        c.Mask = mask;
        c.Shift = shape.Shift;
        c.Bits = shape.Bits;
        if (c.Bits > 0 && c.Bits <= 8) {
            // Adding max / 2 rounds to nearest: for 5 bits, 16 becomes (4080 + 15) / 31 = 132, and
            // 31 becomes exactly 255.
            const std::uint32_t max = (1u << c.Bits) - 1;
            for (std::uint32_t v = 0; v <= max; ++v)
                c.Scale[v] = static_cast<std::uint8_t>((v * 255 + max / 2) / max);
        }
    };
    setUp(red_, raster.RedMask);
    setUp(green_, raster.GreenMask);
    setUp(blue_, raster.BlueMask);
}

void RowDecoder::Decode(const std::uint8_t* row, std::int32_t x, std::int32_t count, std::uint32_t* out) const
{
    switch (bits_) {
    case 1:
    case 4:
        // Pixels are fetched one by one because x may start in the middle of a byte.
        for (std::int32_t i = 0; i < count; ++i)
            out[i] = palette_[GetIndex(row, x + i, bits_)];
        return;
    case 8: {
        const std::uint8_t* p = row + x;
        for (std::int32_t i = 0; i < count; ++i)
            out[i] = palette_[p[i]];
        return;
    }
    case 24: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        for (std::int32_t i = 0; i < count; ++i, p += 3)
            out[i] = 0xFF000000u | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
        return;
    }
    case 16: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 2;
        for (std::int32_t i = 0; i < count; ++i, p += 2) {
            const std::uint32_t v = p[0] | (std::uint32_t{p[1]} << 8);
            out[i] = 0xFF000000u | (std::uint32_t{red_(v)} << 16) | (std::uint32_t{green_(v)} << 8) | blue_(v);
        }
        return;
    }
    case 32: {
        const std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        if (defaultMasks_) {
            // The default masks already put red, green and blue where the output wants them, so
            // just the top byte is replaced.
            for (std::int32_t i = 0; i < count; ++i, p += 4)
                out[i] = 0xFF000000u | (LoadU32(p) & 0xFFFFFFu);
            return;
        }
        for (std::int32_t i = 0; i < count; ++i, p += 4) {
            const std::uint32_t v = LoadU32(p);
            out[i] = 0xFF000000u | (std::uint32_t{red_(v)} << 16) | (std::uint32_t{green_(v)} << 8) | blue_(v);
        }
        return;
    }
    default:
        for (std::int32_t i = 0; i < count; ++i)
            out[i] = 0xFF000000u;
        return;
    }
}

RowEncoder::RowEncoder(const Raster& raster) : bits_(raster.BitsPerPixel)
{
    if (bits_ <= 8) {
        // Only the matcher's address is kept, so the matcher has to outlive this encoder.
        matcher_ = &PaletteMatcher::For(raster.ColorTable);
        return;
    }
    if (bits_ == 24)
        return;
    defaultMasks_ = HasDefaultMasks(raster);
    const auto setUp = [](std::array<std::uint32_t, 256>& table, std::uint32_t mask) {
        const MaskShape shape = ShapeOf(mask);
        // A missing channel leaves its table all zero and so adds nothing to the pixel.
        if (shape.Bits == 0)
            return;
        const std::uint64_t max = (shape.Bits >= 32) ? 0xFFFFFFFFull : ((std::uint64_t{1} << shape.Bits) - 1);
        // The reverse of the decoder's scaling: for mask 0x7C00, 128 becomes (3968 + 127) / 255 =
        // 16, stored as 16 << 10 = 0x4000. The 64-bit type holds c * max for fields up to 32 bits
        // wide.
        for (std::uint64_t c = 0; c < 256; ++c)
            table[c] = static_cast<std::uint32_t>(((c * max + 127) / 255) << shape.Shift);
    };
    setUp(red_, raster.RedMask);
    setUp(green_, raster.GreenMask);
    setUp(blue_, raster.BlueMask);
    alpha_ = raster.AlphaMask;
}

void RowEncoder::Encode(std::uint8_t* row, std::int32_t x, std::int32_t count, const std::uint32_t* in)
{
    switch (bits_) {
    case 1:
    case 4:
        // SetIndex merges into the byte, so neighbouring pixels outside the stretch keep their
        // values.
        for (std::int32_t i = 0; i < count; ++i)
            SetIndex(row, x + i, bits_, matcher_->Nearest(in[i]));
        return;
    case 8: {
        std::uint8_t* p = row + x;
        for (std::int32_t i = 0; i < count; ++i)
            p[i] = static_cast<std::uint8_t>(matcher_->Nearest(in[i]));
        return;
    }
    case 24: {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
        for (std::int32_t i = 0; i < count; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(in[i]);
            p[1] = static_cast<std::uint8_t>(in[i] >> 8);
            p[2] = static_cast<std::uint8_t>(in[i] >> 16);
        }
        return;
    }
    case 16: {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * 2;
        for (std::int32_t i = 0; i < count; ++i, p += 2) {
            const std::uint32_t v =
                red_[(in[i] >> 16) & 0xFF] | green_[(in[i] >> 8) & 0xFF] | blue_[in[i] & 0xFF] | alpha_;
            p[0] = static_cast<std::uint8_t>(v);
            p[1] = static_cast<std::uint8_t>(v >> 8);
        }
        return;
    }
    case 32: {
        std::uint8_t* p = row + static_cast<std::size_t>(x) * 4;
        if (defaultMasks_) {
            // Default masks have no alpha, so the fourth byte is written as 0 whatever the input's
            // top byte holds.
            for (std::int32_t i = 0; i < count; ++i, p += 4)
                StoreU32(p, in[i] & 0xFFFFFFu);
            return;
        }
        for (std::int32_t i = 0; i < count; ++i, p += 4)
            StoreU32(p, red_[(in[i] >> 16) & 0xFF] | green_[(in[i] >> 8) & 0xFF] | blue_[in[i] & 0xFF] | alpha_);
        return;
    }
    default: return;
    }
}

}  // namespace tesselvar
