// Profiles and settings-file texts built in code, shared by the suites that need a game.
#pragma once

#include "profiles/GameInfo.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tesselvar::test {

// The sizes of a test profile, named as the profile's fields:
// GameProfile({.TileSize = 8, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 3, .TilesHeight = 2}).
// A test profile is sequential unless it says otherwise.
struct ProfileSizes {
    std::int32_t TileSize = 32;
    std::int32_t MapWidth = 0;
    std::int32_t MapHeight = 0;
    std::int32_t TilesWidth = 0;
    std::int32_t TilesHeight = 0;
    bool IndexTable = false;
    std::int32_t IndexSize = 1;
};

// A profile named "Test" with the given sizes; the folder is empty.
inline TGameInfo GameProfile(const ProfileSizes& sizes)
{
    TGameInfo game;
    game.Name = "Test";
    game.TileSize = sizes.TileSize;
    game.MapWidth = sizes.MapWidth;
    game.MapHeight = sizes.MapHeight;
    game.TilesWidth = sizes.TilesWidth;
    game.TilesHeight = sizes.TilesHeight;
    game.IndexTable = sizes.IndexTable;
    game.IndexSize = sizes.IndexSize;
    return game;
}

// "Victoria" with an index table of 2-byte entries: 4 x 3 cells, 2 x 2 tiles; the folder is empty.
inline TGameInfo VictoriaProfile(std::int32_t tileSize = 32)
{
    TGameInfo game = GameProfile({.TileSize = tileSize,
                                  .MapWidth = 4,
                                  .MapHeight = 3,
                                  .TilesWidth = 2,
                                  .TilesHeight = 2,
                                  .IndexTable = true,
                                  .IndexSize = 2});
    game.Name = "Victoria";
    return game;
}

// The small indexed game many tests share: 3 x 2 cells, 2 x 2 tiles of 4 pixels, an index
// table of 1-byte entries; named "Test", the folder empty.
inline TGameInfo SmallIndexedProfile()
{
    return GameProfile({.TileSize = 4,
                        .MapWidth = 3,
                        .MapHeight = 2,
                        .TilesWidth = 2,
                        .TilesHeight = 2,
                        .IndexTable = true,
                        .IndexSize = 1});
}

// The profile under another name and folder.
inline TGameInfo Named(TGameInfo game, const std::string& name, const std::string& path)
{
    game.Name = name;
    game.Path = path;
    return game;
}

// The text of a settings file: the games list ("Name=folder" under [Games]) in the order the
// games are added, then each game's section with its keys. A sequential game's section leaves
// IndexSize out unless every key is asked for.
class SettingsText {
public:
    enum class Keys { IndexSizeWhenIndexed, All };

    explicit SettingsText(std::string newLine = "\n", Keys keys = Keys::IndexSizeWhenIndexed)
        : newLine_(std::move(newLine)), keys_(keys)
    {}

    SettingsText& Game(const TGameInfo& game)
    {
        games_.push_back(game);
        return *this;
    }
    SettingsText& Game(const std::string& name, const std::string& path, const TGameInfo& game)
    {
        return Game(Named(game, name, path));
    }

    std::string Text() const
    {
        std::string text = "[Games]" + newLine_;
        for (const TGameInfo& game : games_)
            text += game.Name + "=" + game.Path + newLine_;
        for (const TGameInfo& game : games_) {
            text += "[" + game.Name + "]" + newLine_;
            text += Line("TileSize", game.TileSize) + Line("MapWidth", game.MapWidth) +
                    Line("MapHeight", game.MapHeight) + Line("TilesWidth", game.TilesWidth) +
                    Line("TilesHeight", game.TilesHeight) + Line("IndexTable", game.IndexTable ? 1 : 0);
            if (game.IndexTable || keys_ == Keys::All)
                text += Line("IndexSize", game.IndexSize);
            if (!game.FreeTiles.empty())
                text += "FreeTiles=" + game.FreeTiles + newLine_;
        }
        return text;
    }

private:
    std::string Line(const char* key, std::int32_t value) const
    {
        return key + ("=" + std::to_string(value)) + newLine_;
    }

    std::string newLine_;
    Keys keys_;
    std::vector<TGameInfo> games_;
};

}  // namespace tesselvar::test
