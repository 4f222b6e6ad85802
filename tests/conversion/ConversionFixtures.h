// Small tilesets and maps built in code, and recorders for what the conversions report.
#pragma once

#include "conversion/ConversionPlan.h"
#include "conversion/Reporting.h"
#include "platform/Picture.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"
#include "support/GameProfiles.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tesselvar::test {

// A colour table of 256 different colours, none of them black.
inline std::vector<RgbQuad> DistinctColorTable()
{
    std::vector<RgbQuad> table(256);
    for (int i = 0; i < 256; ++i)
        table[i] = RgbQuad{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                           static_cast<std::uint8_t>(i | 1), 0};
    return table;
}

// Byte c of pixel (x, y) of tile k: never 0, and no two of the first 255 tiles alike.
inline std::uint8_t TileByte(std::int32_t k, std::int32_t x, std::int32_t y, int c)
{
    return static_cast<std::uint8_t>(1 + (k * 37 + x * 3 + y * 5 + c * 11) % 255);
}

// A tileset of 8 or 24 bits per pixel in which every tile has its own pattern.
inline Raster TilesetRaster(int bitsPerPixel, std::int32_t tilesWidth, std::int32_t tilesHeight, std::int32_t tileSize)
{
    Raster tiles = NewRaster(tilesWidth * tileSize, tilesHeight * tileSize, bitsPerPixel);
    if (bitsPerPixel == 8)
        tiles.ColorTable = DistinctColorTable();
    const int bytes = bitsPerPixel / 8;
    for (std::int32_t y = 0; y < tiles.Height; ++y) {
        std::uint8_t* row = tiles.Row(y);
        for (std::int32_t x = 0; x < tiles.Width; ++x) {
            const std::int32_t k = (y / tileSize) * tilesWidth + x / tileSize;
            for (int c = 0; c < bytes; ++c)
                row[x * bytes + c] = TileByte(k, x % tileSize, y % tileSize, c);
        }
    }
    return tiles;
}

// A checked plan of that direction, indexed through indexFile when one is named.
inline ConversionPlan PlanOf(const TGameInfo& game, Direction direction, const std::string& indexFile = "")
{
    return ConversionPlan::Checked(game, direction,
                                   indexFile.empty() ? std::nullopt : std::optional<std::string>(indexFile));
}

inline void SaveRaster(const Raster& raster, const std::string& fileName)
{
    Picture(std::make_shared<Raster>(raster)).SaveToFile(fileName);
}

inline Raster LoadRaster(const std::string& fileName)
{
    Picture picture;
    picture.LoadFromFile(fileName);
    return *picture.Bitmap();
}

// True when the two TileSize squares hold the same bytes (8 bits per pixel and more).
inline bool SameSquare(const Raster& a, std::int32_t ac, std::int32_t ar, const Raster& b, std::int32_t bc,
                       std::int32_t br, std::int32_t tileSize)
{
    const std::size_t bytes = static_cast<std::size_t>(tileSize) * static_cast<std::size_t>(a.BitsPerPixel / 8);
    for (std::int32_t y = 0; y < tileSize; ++y)
        if (std::memcmp(a.Row(ar * tileSize + y) + ac * bytes, b.Row(br * tileSize + y) + bc * bytes, bytes) != 0)
            return false;
    return a.BitsPerPixel == b.BitsPerPixel;
}

inline bool ZeroSquare(const Raster& r, std::int32_t column, std::int32_t row, std::int32_t tileSize)
{
    const std::size_t bytes = static_cast<std::size_t>(tileSize) * static_cast<std::size_t>(r.BitsPerPixel / 8);
    for (std::int32_t y = 0; y < tileSize; ++y) {
        const std::uint8_t* p = r.Row(row * tileSize + y) + column * bytes;
        for (std::size_t i = 0; i < bytes; ++i)
            if (p[i] != 0)
                return false;
    }
    return true;
}

// Every call, in order: "max N", "step N", "+", "position N".
class ProgressLog final : public ProgressDisplay {
public:
    std::vector<std::string> Calls;
    void SetMax(std::int32_t max) override { Calls.push_back("max " + std::to_string(max)); }
    void SetStep(std::int32_t step) override { Calls.push_back("step " + std::to_string(step)); }
    void StepIt() override { Calls.push_back("+"); }
    void SetPosition(std::int32_t position) override { Calls.push_back("position " + std::to_string(position)); }
};

class MessageLog final : public MessageSink {
public:
    std::vector<std::string> Texts;
    std::function<void()> OnMessage;  // looks at the work while the message is "shown"
    void ShowMessage(const std::string& text) override
    {
        Texts.push_back(text);
        if (OnMessage)
            OnMessage();
    }
};

}  // namespace tesselvar::test
