/*
 * Builds the bytes that stand before a BMP's pixels and writes a whole raster to a file.
 * BmpHeaders either hands back the header bytes kept with the raster's origin or works out new
 * ones from its format, masks and colour table. WriteBmpFile leaves the rows and the replacing of
 * the target to a BmpRowWriter, which has to be given all rows before its Commit.
 */
#include "platform/Bmp.h"
#include "platform/BmpRows.h"

#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/LittleEndian.h"
#include "platform/PixelRows.h"

#include <algorithm>
#include <vector>

namespace tesselvar {

namespace {

void PutU16(std::string& out, std::uint32_t v)
{
    std::uint8_t bytes[2];
    StoreU16(bytes, v);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

void PutU32(std::string& out, std::uint32_t v)
{
    std::uint8_t bytes[4];
    StoreU32(bytes, v);
    out.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

std::string BmpHeaders(const Raster& raster)
{
    // Origin is followed only once OriginFits has agreed; its headers are then returned as they
    // were kept, and nothing below is computed.
    if (OriginFits(raster))
        return raster.Origin->Headers;
    const int bits = raster.BitsPerPixel;
    const bool masks = (bits == 16 || bits == 32) && !HasDefaultMasks(raster);
    // The 40-byte header can be followed by three masks only, so a fourth one, for alpha, needs
    // the 108-byte header.
    const bool alpha = masks && raster.AlphaMask != 0;
    const std::uint32_t infoSize = alpha ? 108 : 40;
    std::vector<RgbQuad> table;
    if (bits <= 8) {
        table = raster.ColorTable;
        if (table.empty())
            table.assign(std::size_t{1} << bits, RgbQuad{});
        if (table.size() > (std::size_t{1} << bits))
            table.resize(std::size_t{1} << bits);
    }
    const std::uint64_t imageSize =
        static_cast<std::uint64_t>(raster.Stride) * static_cast<std::uint64_t>(raster.Height);
    // With the long header the masks lie inside infoSize, so 12 is added only for the short one.
    // An 8-bit picture with 256 colours gives 14 + 40 + 1024 = 1078; a 32-bit one with alpha gives
    // 14 + 108 = 122.
    const std::uint32_t offset =
        14 + infoSize + ((masks && !alpha) ? 12 : 0) + static_cast<std::uint32_t>(table.size() * 4);
    const std::uint64_t fileSize = offset + imageSize;

    std::string out;
    out.reserve(offset);
    out += "BM";
    // A size that does not fit in 32 bits is written as 0 rather than cut to its low bits.
    PutU32(out, fileSize > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(fileSize));
    PutU32(out, 0);
    PutU32(out, offset);
    PutU32(out, infoSize);
    PutU32(out, static_cast<std::uint32_t>(raster.Width));
    PutU32(out, static_cast<std::uint32_t>(raster.Height));
    PutU16(out, 1);
    PutU16(out, static_cast<std::uint32_t>(bits));
    PutU32(out, masks ? 3 : 0);
    PutU32(out, imageSize > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(imageSize));
    PutU32(out, 0);  // pixels per metre: not known
    PutU32(out, 0);
    // 0 stands for a full table, so the count is written only for a shorter one, such as 200
    // colours at 8 bits.
    PutU32(out, (bits <= 8 && table.size() != (std::size_t{1} << bits)) ? static_cast<std::uint32_t>(table.size()) : 0);
    PutU32(out, 0);
    if (masks) {
        PutU32(out, raster.RedMask);
        PutU32(out, raster.GreenMask);
        PutU32(out, raster.BlueMask);
    }
    if (alpha) {
        PutU32(out, raster.AlphaMask);
        PutU32(out, 0x73524742);    // colour space 'sRGB'
        // The 40 bytes so far, 16 of masks, 4 of colour space and these 48 make up the 108
        // announced in infoSize.
        out.append(36 + 12, '\0');  // end points and gamma
    }
    for (const RgbQuad& q : table) {
        out.push_back(static_cast<char>(q.Blue));
        out.push_back(static_cast<char>(q.Green));
        out.push_back(static_cast<char>(q.Red));
        out.push_back(static_cast<char>(q.Reserved));
    }
    return out;
}

void WriteBmpFile(const Raster& raster, const std::string& fileName)
{
    BmpRowWriter writer(raster, fileName);
    writer.WriteRowsUpward(raster, 0, std::max(raster.Height, 0));
    writer.Commit();
}

}  // namespace tesselvar
