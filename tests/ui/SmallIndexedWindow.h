// The window on a small indexed game with its tileset loaded: 3 x 2 cells of 4 pixels
// that name, in cell order, tiles 3, 0, 2, 1, 0, 3 of 2 x 2 tiles, each tile of one colour.
#pragma once

#include "UiFixtures.h"
#include "WindowFixture.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"

#include <QAction>

#include <cstdint>
#include <filesystem>
#include <string>

namespace tesselvar::test {

// The colour of each tile.
inline constexpr std::uint32_t SmallIndexedColors[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

class SmallIndexedWindow : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        std::filesystem::create_directories(dir.Path() / "game" / "map");
        WriteBytes((dir.Path() / "game" / "map" / "index.tbl").string(), {3, 0, 2, 1, 0, 3});
        WriteBmp(tiles, 8, 8, 24, [](int x, int y) { return SmallIndexedColors[(y / 4) * 2 + x / 4]; });
        Start(SettingsText().Game("Indexed", (dir.Path() / "game").string(), SmallIndexedProfile()).Text());
        services.openAnswers.push_back(tiles);
        form->LoadTiles1->trigger();
    }

    std::string tiles = dir.File("tiles.bmp");
};

}  // namespace tesselvar::test
