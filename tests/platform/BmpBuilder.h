// Builds BMP files byte by byte for the reader tests, including malformed ones.
#pragma once

#include <cstdint>
#include <vector>

namespace tesselvar::test {

struct BmpParts {
    std::uint32_t HeaderSize = 40;
    std::int32_t Width = 1;
    std::int32_t Height = 1;
    std::uint16_t Planes = 1;
    std::uint16_t Bits = 8;
    std::uint32_t Compression = 0;
    std::uint32_t ImageSize = 0;
    std::uint32_t ColorsUsed = 0;
    std::vector<std::uint32_t> Masks;  // inside headers of 52 bytes and more, else after the header
    std::vector<std::uint32_t> Table;  // 0x00RRGGBB; 3 bytes each with a 12-byte header
    std::uint32_t Gap = 0;             // bytes between the table and the pixels
    std::int64_t PixelOffset = -1;     // -1: where the pixels start
    std::vector<std::uint8_t> Pixels;  // as stored in the file
};

inline void Put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline std::vector<std::uint8_t> BuildBmp(const BmpParts& p)
{
    std::vector<std::uint8_t> info;
    Put(info, p.HeaderSize, 4);
    if (p.HeaderSize == 12) {
        Put(info, static_cast<std::uint32_t>(p.Width), 2);
        Put(info, static_cast<std::uint32_t>(p.Height), 2);
        Put(info, p.Planes, 2);
        Put(info, p.Bits, 2);
    } else {
        Put(info, static_cast<std::uint32_t>(p.Width), 4);
        Put(info, static_cast<std::uint32_t>(p.Height), 4);
        Put(info, p.Planes, 2);
        Put(info, p.Bits, 2);
        Put(info, p.Compression, 4);
        Put(info, p.ImageSize, 4);
        Put(info, 2835, 4);
        Put(info, 2835, 4);
        Put(info, p.ColorsUsed, 4);
        Put(info, 0, 4);
        if (p.HeaderSize >= 52)
            for (std::size_t i = 0; i < 4; ++i)
                Put(info, i < p.Masks.size() ? p.Masks[i] : 0, 4);
    }
    info.resize(p.HeaderSize);
    if (p.HeaderSize < 52)
        for (auto mask : p.Masks)
            Put(info, mask, 4);
    for (auto colour : p.Table)
        Put(info, colour, p.HeaderSize == 12 ? 3 : 4);
    info.resize(info.size() + p.Gap, 0);
    const std::uint64_t offset = p.PixelOffset >= 0 ? static_cast<std::uint64_t>(p.PixelOffset) : 14 + info.size();
    std::vector<std::uint8_t> out = {'B', 'M'};
    Put(out, 14 + info.size() + p.Pixels.size(), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    out.insert(out.end(), info.begin(), info.end());
    out.insert(out.end(), p.Pixels.begin(), p.Pixels.end());
    return out;
}

}  // namespace tesselvar::test
