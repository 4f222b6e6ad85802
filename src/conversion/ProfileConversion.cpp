/*
 * Chooses among the four conversions and tells from a profile's numbers what they will meet. The
 * presence of an index table in the profile settles each choice, for the kinds as for the two
 * calls that do the work. IndexTableFor comes before a conversion and yields the index path those
 * calls take, while the size helpers need no file at all.
 */
#include "conversion/ProfileConversion.h"

#include "conversion/Conversions.h"
#include "conversion/TileGrid.h"
#include "platform/Files.h"
#include "platform/Picture.h"

#include <algorithm>

namespace tesselvar {

std::string NoGameMessage(const std::string& iniFileName)
{
    return "The settings file " + iniFileName + " lists no game.";
}

ConversionKind TilesToMapKind(const TGameInfo& game)
{
    return game.IndexTable ? ConversionKind::TilesToMapIndexed : ConversionKind::TilesToMapSequential;
}

ConversionKind MapToTilesKind(const TGameInfo& game)
{
    return game.IndexTable ? ConversionKind::MapToTilesIndexed : ConversionKind::MapToTilesSequential;
}

// Three answers: an empty string when the profile has no index table, nothing when its table is
// not on disk, else the path.
std::optional<std::string> IndexTableFor(const TGameInfo& game, ConversionKind kind)
{
    CheckProfile(game, kind);
    if (!game.IndexTable)
        return std::string();
    std::string path = IndexTablePath(game);
    if (!FileExists(path))
        return std::nullopt;
    return path;
}

Picture TilesToMap(const TGameInfo& game, const std::string& TilesFileName, const std::string& indexPath,
                   RasterHandle& MapHandle, ProgressDisplay& progress, MessageSink& messages)
{
    if (game.IndexTable)
        return TilesToMapIndexed(game, TilesFileName, indexPath, MapHandle, progress);
    return TilesToMapSequential(game, TilesFileName, MapHandle, progress, messages);
}

SaveReport MapToTiles(const TGameInfo& game, const Picture& shownMap, const std::string& TilesFileName,
                      const std::string& indexPath, const BaseTileset& base, ProgressDisplay& progress,
                      MessageSink& messages)
{
    RequireTilesetFileName(TilesFileName);
    if (game.IndexTable)
        return MapToTilesIndexed(game, shownMap, TilesFileName, indexPath, base, progress);
    return MapToTilesSequential(game, shownMap, TilesFileName, base, progress, messages);
}

std::int64_t CellsPastTileset(const TGameInfo& game)
{
    // Negative sizes count as 0, so two of them cannot multiply into a positive count. A 20 by 15
    // map over 16 by 16 tiles gives 300 - 256 = 44.
    const std::int64_t cells = std::int64_t{std::max(game.MapWidth, 0)} * std::max(game.MapHeight, 0);
    const std::int64_t tiles = std::int64_t{std::max(game.TilesWidth, 0)} * std::max(game.TilesHeight, 0);
    return std::max<std::int64_t>(0, cells - tiles);
}

std::string OutOfTilesCause(const TGameInfo& game)
{
    return std::to_string(CellsPastTileset(game)) + " map cells went past the last tile of the tileset";
}

bool TilesetHasPixels(const TGameInfo& game)
{
    // Width and height are tested apart, in 64 bits; a zero in either one makes the answer false.
    return std::int64_t{game.TilesWidth} * game.TileSize > 0 && std::int64_t{game.TilesHeight} * game.TileSize > 0;
}

}  // namespace tesselvar
