/*
 * Makes rasters and copies, fills and draws rectangles in them, in palette and direct-colour
 * formats alike. CopyRect, FillRect and DrawArgbImage first clip in 64-bit coordinates, because
 * Row() does no bounds check. Pixels then move as plain bytes between rasters of one format, or
 * travel as 0xAARRGGBB values that RowDecoder reads and RowEncoder writes. A new raster gets its
 * format and size first, then its stride, and its pixel buffer last, since the buffer's size
 * follows from the stride.
 */
#include "platform/Raster.h"

#include "platform/Palette.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tesselvar {

namespace {

bool IsPaletteFormat(int bits) { return bits <= 8; }

// Rows of up to this many pixels are converted through one stack buffer.
constexpr std::int32_t ChunkPixels = 1024;

struct Span {
    // Half-open edges in 64 bits, so that shifting one by an offset cannot overflow as it could
    // with 32-bit coordinates near their limits.
    std::int64_t Left, Top, Right, Bottom;
    bool Empty() const { return Right <= Left || Bottom <= Top; }
};

// The result may be inverted where nothing overlaps: columns 50 to 60 on a raster 40 wide give
// Left 50 and Right 40. Callers must test Empty() before they use the width or height.
Span Clip(const Rect& rect, const Raster& raster)
{
    return {std::max<std::int64_t>(rect.Left, 0), std::max<std::int64_t>(rect.Top, 0),
            std::min<std::int64_t>(rect.Right, raster.Width), std::min<std::int64_t>(rect.Bottom, raster.Height)};
}

// Same format: whole bytes by memcpy, pixels of 1 and 4 bits one by one where
// the two columns do not start on a byte boundary alike.
void CopyRowsSameFormat(const Raster& src, std::int32_t sx, std::int32_t sy, Raster& dst, std::int32_t dx,
                        std::int32_t dy, std::int32_t width, std::int32_t height)
{
    const int bits = src.BitsPerPixel;
    if (bits >= 8) {
        const std::size_t bytesPerPixel = static_cast<std::size_t>(bits) / 8;
        const std::size_t bytes = static_cast<std::size_t>(width) * bytesPerPixel;
        for (std::int32_t y = 0; y < height; ++y)
            std::memcpy(dst.Row(dy + y) + static_cast<std::size_t>(dx) * bytesPerPixel,
                        src.Row(sy + y) + static_cast<std::size_t>(sx) * bytesPerPixel, bytes);
        return;
    }
    const int perByte = 8 / bits;
    // Both columns must start a byte. At 4 bits, two pixels share one, so columns 2 and 4 allow
    // the memcpy, while columns 1 and 4 go pixel by pixel.
    const bool aligned = sx % perByte == 0 && dx % perByte == 0;
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* s = src.Row(sy + y);
        std::uint8_t* d = dst.Row(dy + y);
        std::int32_t done = 0;
        if (aligned) {
            const std::int32_t wholeBytes = width / perByte;
            std::memcpy(d + dx / perByte, s + sx / perByte, static_cast<std::size_t>(wholeBytes));
            done = wholeBytes * perByte;
        }
        // The tail that fills no whole byte: at 1 bit, a width of 21 copies 2 bytes above and
        // leaves 5 pixels here. Copying a third byte would overwrite 3 pixels beyond the
        // rectangle.
        for (std::int32_t i = done; i < width; ++i)
            SetIndex(d, dx + i, bits, GetIndex(s, sx + i, bits));
    }
}

}  // namespace

bool SameFormat(const Raster& a, const Raster& b)
{
    if (a.BitsPerPixel != b.BitsPerPixel)
        return false;
    if (IsPaletteFormat(a.BitsPerPixel)) {
        // Asked once per tile copy: whole tables compared as bytes.
        static_assert(sizeof(RgbQuad) == 4);
        // The sizes are compared first, so memcmp stays within both tables; the test for empty
        // keeps it from getting the null pointer that an empty vector may return.
        return a.ColorTable.size() == b.ColorTable.size() &&
               (a.ColorTable.empty() ||
                std::memcmp(a.ColorTable.data(), b.ColorTable.data(), a.ColorTable.size() * sizeof(RgbQuad)) == 0);
    }
    return a.RedMask == b.RedMask && a.GreenMask == b.GreenMask && a.BlueMask == b.BlueMask &&
           a.AlphaMask == b.AlphaMask;
}

std::size_t RowStride(std::int32_t width, int bitsPerPixel)
{
    if (width <= 0)
        return 0;
    // Rounds up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 gives 8
    // words, so the row takes 32 bytes, 2 of them padding.
    const std::size_t bits = static_cast<std::size_t>(width) * static_cast<std::size_t>(bitsPerPixel);
    return ((bits + 31) / 32) * 4;
}

void SetDefaultMasks(Raster& raster)
{
    // Cleared first, so that no mask of an earlier format stays behind.
    raster.RedMask = raster.GreenMask = raster.BlueMask = raster.AlphaMask = 0;
    if (raster.BitsPerPixel == 16) {
        raster.RedMask = 0x7C00;
        raster.GreenMask = 0x03E0;
        raster.BlueMask = 0x001F;
    } else if (raster.BitsPerPixel == 32) {
        raster.RedMask = 0xFF0000;
        raster.GreenMask = 0xFF00;
        raster.BlueMask = 0xFF;
    }
}

void ZeroFillPixels(Raster& raster, std::size_t size)
{
    // Built aside and moved in at the end, so a failed allocation leaves the raster's old pixels
    // as they were. reserve() gets the memory without writing to it; resize() writes the zeros,
    // and so has to come after the advice.
    std::vector<std::uint8_t> pixels;
    pixels.reserve(size);
#ifdef __linux__
    constexpr std::uintptr_t LargePage = std::uintptr_t{1} << 21;
    if (size >= 2 * LargePage) {
        // The whole large pages inside the buffer, advised before anything touches them.
        const auto start = reinterpret_cast<std::uintptr_t>(pixels.data());
        // Start rounds up and end rounds down to 2 MiB. A 4 MiB buffer that starts at 3 MiB ends
        // at 7 MiB, so the range from 4 to 6 MiB is advised.
        const std::uintptr_t first = (start + LargePage - 1) & ~(LargePage - 1);
        const std::uintptr_t last = (start + size) & ~(LargePage - 1);
        if (first < last)
            madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
#endif
    pixels.resize(size);
    raster.Pixels = std::move(pixels);
}

bool OriginFits(const Raster& raster)
{
    const BmpOrigin* o = raster.Origin.get();
    // The stride counts too: rows laid out with any other padding than RowStride() gives do not
    // fit the headers.
    return o && o->Width == raster.Width && o->Height == raster.Height && o->BitsPerPixel == raster.BitsPerPixel &&
           o->ColorTable == raster.ColorTable && o->RedMask == raster.RedMask && o->GreenMask == raster.GreenMask &&
           o->BlueMask == raster.BlueMask && o->AlphaMask == raster.AlphaMask &&
           raster.Stride == RowStride(raster.Width, raster.BitsPerPixel);
}

Raster NewRaster(std::int32_t width, std::int32_t height, int bitsPerPixel)
{
    Raster r;
    r.Width = std::max(width, 0);
    // A negative height would turn into a huge size in the cast to size_t below; as 0 it gives an
    // empty buffer.
    r.Height = std::max(height, 0);
    r.BitsPerPixel = bitsPerPixel;
    if (IsPaletteFormat(bitsPerPixel))
        r.ColorTable.assign(std::size_t{1} << bitsPerPixel, RgbQuad{});
    SetDefaultMasks(r);
    r.Stride = RowStride(r.Width, bitsPerPixel);
    ZeroFillPixels(r, r.Stride * static_cast<std::size_t>(r.Height));
    return r;
}

Raster CompatibleFormat(const Raster& like, std::int32_t width, std::int32_t height)
{
    Raster r;
    r.Width = std::max(width, 0);
    r.Height = std::max(height, 0);
    // BitsPerPixel keeps its default of 1 here, hence the two table entries. In neither case is
    // Origin taken over from the model raster.
    if (like.Empty()) {
        r.ColorTable.assign(2, RgbQuad{});
    } else {
        r.BitsPerPixel = like.BitsPerPixel;
        r.ColorTable = like.ColorTable;
        r.RedMask = like.RedMask;
        r.GreenMask = like.GreenMask;
        r.BlueMask = like.BlueMask;
        r.AlphaMask = like.AlphaMask;
    }
    r.Stride = RowStride(r.Width, r.BitsPerPixel);
    return r;
}

Raster NewCompatibleRaster(const Raster& like, std::int32_t width, std::int32_t height)
{
    if (like.Empty())
        return NewRaster(width, height, 1);
    Raster r = CompatibleFormat(like, width, height);
    ZeroFillPixels(r, r.Stride * static_cast<std::size_t>(r.Height));
    return r;
}

void ChangeTo8Bits(Raster& raster)
{
    if (raster.BitsPerPixel == 8)
        return;
    Raster result = NewRaster(raster.Width, raster.Height, 8);
    // The table has to be in place before the copy, which picks each pixel's nearest colour from
    // it. The black table from NewRaster() would leave nothing to choose between.
    result.ColorTable = GeneralPurposePalette();
    CopyRect(raster, Rect{0, 0, raster.Width, raster.Height}, result, 0, 0);
    // Replaces every field, so the raster also loses its Origin, whose headers describe the former
    // format.
    raster = std::move(result);
}

void CopyRect(const Raster& src, const Rect& source, Raster& dst, std::int32_t dstX, std::int32_t dstY)
{
    if (src.Empty() || dst.Empty())
        return;
    // Clip to the source, move the target by what was cut, then clip to the target.
    Span s = Clip(source, src);
    // What the source clip cut off on the left or top moves the target by as much: a source Left
    // of -5 with dstX 10 starts reading at column 0 and writing at column 15.
    std::int64_t dx = std::int64_t{dstX} + (s.Left - source.Left);
    std::int64_t dy = std::int64_t{dstY} + (s.Top - source.Top);
    // A target still left of the raster skips source columns instead: at dx -3, reading starts 3
    // columns further right and writing at column 0.
    if (dx < 0) {
        s.Left -= dx;
        dx = 0;
    }
    if (dy < 0) {
        s.Top -= dy;
        dy = 0;
    }
    // Limits the width to the room left in the target: with dx 90 in a raster 100 wide, at most 10
    // columns remain. A dx past the right edge puts Right below Left, which Empty() catches.
    s.Right = std::min<std::int64_t>(s.Right, s.Left + (dst.Width - dx));
    s.Bottom = std::min<std::int64_t>(s.Bottom, s.Top + (dst.Height - dy));
    if (s.Empty())
        return;
    const auto sx = static_cast<std::int32_t>(s.Left);
    const auto sy = static_cast<std::int32_t>(s.Top);
    const auto width = static_cast<std::int32_t>(s.Right - s.Left);
    const auto height = static_cast<std::int32_t>(s.Bottom - s.Top);
    if (SameFormat(src, dst)) {
        CopyRowsSameFormat(src, sx, sy, dst, static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy), width,
                           height);
        return;
    }
    const RowDecoder decoder(src);
    RowEncoder encoder(dst);
    std::uint32_t buffer[ChunkPixels];
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* s8 = src.Row(sy + y);
        std::uint8_t* d8 = dst.Row(static_cast<std::int32_t>(dy) + y);
        // A width of 2500 goes through the buffer as 1024, 1024 and 452 pixels.
        for (std::int32_t x = 0; x < width; x += ChunkPixels) {
            const std::int32_t n = std::min(ChunkPixels, width - x);
            decoder.Decode(s8, sx + x, n, buffer);
            encoder.Encode(d8, static_cast<std::int32_t>(dx) + x, n, buffer);
        }
    }
}

Rgb PixelColor(const Raster& raster, std::int32_t x, std::int32_t y)
{
    std::uint32_t argb = 0;
    RowToArgb(raster, y, x, 1, &argb);
    return Rgb{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
               static_cast<std::uint8_t>(argb)};
}

void RowToArgb(const Raster& raster, std::int32_t y, std::int32_t x, std::int32_t count, std::uint32_t* out)
{
    if (count <= 0)
        return;
    // A decoder is built on each call, so asking for a whole row costs less than asking for its
    // pixels singly.
    RowDecoder(raster).Decode(raster.Row(y), x, count, out);
}

void FillRect(Raster& raster, const Rect& rect, Rgb color)
{
    const Span s = Clip(rect, raster);
    if (s.Empty())
        return;
    const auto left = static_cast<std::int32_t>(s.Left);
    const auto width = static_cast<std::int32_t>(s.Right - s.Left);
    const std::uint32_t argb =
        0xFF000000u | (std::uint32_t{color.Red} << 16) | (std::uint32_t{color.Green} << 8) | color.Blue;
    RowEncoder encoder(raster);
    if (raster.BitsPerPixel >= 8) {
        // Encode the first row, then copy its bytes to the others.
        std::uint32_t buffer[ChunkPixels];
        // One fill serves all chunks, as they hold the same colour.
        std::fill_n(buffer, ChunkPixels, argb);
        std::uint8_t* first = raster.Row(static_cast<std::int32_t>(s.Top));
        for (std::int32_t x = 0; x < width; x += ChunkPixels)
            encoder.Encode(first, left + x, std::min(ChunkPixels, width - x), buffer);
        const std::size_t bytesPerPixel = static_cast<std::size_t>(raster.BitsPerPixel) / 8;
        // Only the rectangle's own bytes are copied down, so pixels beside it in the lower rows
        // keep their values.
        const std::size_t offset = static_cast<std::size_t>(left) * bytesPerPixel;
        for (std::int64_t y = s.Top + 1; y < s.Bottom; ++y)
            std::memcpy(raster.Row(static_cast<std::int32_t>(y)) + offset, first + offset,
                        static_cast<std::size_t>(width) * bytesPerPixel);
        return;
    }
    // Below 8 bits, pixels share bytes with neighbours outside the rectangle, so each is set by
    // itself; the nearest entry is looked up just once for the single colour.
    const int index = PaletteMatcher::For(raster.ColorTable).Nearest(argb);
    for (std::int64_t y = s.Top; y < s.Bottom; ++y) {
        std::uint8_t* row = raster.Row(static_cast<std::int32_t>(y));
        for (std::int32_t x = 0; x < width; ++x)
            SetIndex(row, left + x, raster.BitsPerPixel, index);
    }
}

void FrameRect(Raster& raster, const Rect& rect, Rgb color)
{
    // Needed although FillRect() skips empty rectangles: with Left and Right both 5, the left edge
    // below would still paint column 5.
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top)
        return;
    const std::int32_t right = rect.Right - 1;
    const std::int32_t bottom = rect.Bottom - 1;
    // The four edges come from the unclipped rectangle, so a side that lies outside the raster is
    // not drawn along the raster's border. Corners are painted twice in the same colour.
    FillRect(raster, Rect{rect.Left, rect.Top, rect.Right, rect.Top + 1}, color);
    FillRect(raster, Rect{rect.Left, bottom, rect.Right, rect.Bottom}, color);
    FillRect(raster, Rect{rect.Left, rect.Top, rect.Left + 1, rect.Bottom}, color);
    FillRect(raster, Rect{right, rect.Top, rect.Right, rect.Bottom}, color);
}

void DrawArgbImage(Raster& raster, std::int32_t x, std::int32_t y, const std::uint32_t* pixels, std::int32_t width,
                   std::int32_t height, std::size_t pixelsPerRow)
{
    if (!pixels || width <= 0 || height <= 0)
        return;
    // The far edges are added in 64 bits and capped at INT32_MAX to fit a Rect; Clip() then cuts
    // them to the raster's size.
    const Span s =
        Clip(Rect{x, y, static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{x} + width, INT32_MAX)),
                  static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{y} + height, INT32_MAX))},
             raster);
    if (s.Empty())
        return;
    RowEncoder encoder(raster);
    for (std::int64_t row = s.Top; row < s.Bottom; ++row) {
        // Clipped rows and columns are skipped in the image as well: at x -3, s.Left is 0 and
        // reading starts at image column 3. pixelsPerRow is the step between image rows and may
        // exceed width.
        const std::uint32_t* in = pixels + static_cast<std::size_t>(row - y) * pixelsPerRow + (s.Left - x);
        encoder.Encode(raster.Row(static_cast<std::int32_t>(row)), static_cast<std::int32_t>(s.Left),
                       static_cast<std::int32_t>(s.Right - s.Left), in);
    }
}

}  // namespace tesselvar
