/*
 * Loads a tileset BMP as the base of a save and checks its pixel size against the profile. The two
 * loaders share the reading and the size test but differ on failure: one answers with an empty
 * base, the other throws Error. BaseRaster repeats the test, because the profile it is given need
 * not be the one the base was loaded with.
 */
#include "conversion/BaseTileset.h"

#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/Files.h"

#include <cstdint>
#include <memory>

namespace tesselvar {

namespace {

// Widened before multiplying: 100000 tiles of 32768 pixels make 3276800000, more than a signed
// 32-bit integer holds.
std::int64_t PixelsWide(const TGameInfo& game) { return std::int64_t{game.TilesWidth} * game.TileSize; }
std::int64_t PixelsHigh(const TGameInfo& game) { return std::int64_t{game.TilesHeight} * game.TileSize; }

bool TilesetSized(const Raster& raster, const TGameInfo& game)
{
    return !raster.Empty() && raster.Width == PixelsWide(game) && raster.Height == PixelsHigh(game);
}

BaseTileset Read(const std::string& fileName)
{
    // Read as BMP whatever the name's extension: Save As Tileset writes BMP content under any name.
    return BaseTileset{Picture(std::make_shared<Raster>(ReadBmpFile(fileName))), fileName};
}

}  // namespace

BaseTileset ExistingTileset(const TGameInfo& game, const std::string& fileName)
{
    if (!FileExists(fileName))
        return {};
    try {
        return WithOutOfMemoryError([&]() -> BaseTileset {
            BaseTileset base = Read(fileName);
            if (TilesetSized(*base.picture.Bitmap(), game))
                return base;
            return {};
        });
    } catch (const Error&) {
        // Not a picture this program reads, or too large to read: there is nothing to keep.
    }
    return {};
}

BaseTileset RequiredTileset(const TGameInfo& game, const std::string& fileName)
{
    BaseTileset base = Read(fileName);
    const Raster& raster = *base.picture.Bitmap();
    if (!TilesetSized(raster, game))
        throw Error("The base tileset " + fileName + " is " + std::to_string(raster.Width) + " x " +
                    std::to_string(raster.Height) + " pixels; the game profile \"" + game.Name + "\" needs " +
                    std::to_string(PixelsWide(game)) + " x " + std::to_string(PixelsHigh(game)));
    return base;
}

const Raster* BaseRaster(const BaseTileset& base, const TGameInfo& game)
{
    // The handle is tested first, as an empty base has no raster to measure. The returned pointer
    // is borrowed and must not outlive the raster's owners.
    const RasterHandle& raster = base.picture.Bitmap();
    return raster && TilesetSized(*raster, game) ? raster.get() : nullptr;
}

}  // namespace tesselvar
