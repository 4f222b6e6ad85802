#include "conversion/ProfileChecks.h"
#include "platform/Errors.h"
#include "support/GameProfiles.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace tesselvar {
namespace {

// The indexed profile the geometry, index table and check tests share.
TGameInfo Profile(std::int32_t tileSize = 32) { return test::VictoriaProfile(tileSize); }

// The four conversions: each direction with and without an index table.
struct Kind {
    Direction direction;
    bool indexed;
    std::string Name() const
    {
        return std::string(direction == Direction::TilesToMap ? "tiles to map" : "map to tiles") +
               (indexed ? ", indexed" : ", sequential");
    }
};
const Kind AllKinds[] = {{Direction::TilesToMap, true},
                         {Direction::TilesToMap, false},
                         {Direction::MapToTiles, true},
                         {Direction::MapToTiles, false}};

bool Indexed(const Kind& kind) { return kind.indexed; }
bool ToMap(const Kind& kind) { return kind.direction == Direction::TilesToMap; }

TEST(CheckProfile, AcceptsUsableProfiles)
{
    for (const Kind& kind : AllKinds) {
        SCOPED_TRACE(kind.Name());
        EXPECT_NO_THROW(CheckProfile(Profile(), kind.direction, kind.indexed));
        TGameInfo game = Profile(1);
        game.MapWidth = std::numeric_limits<std::int32_t>::max();
        EXPECT_NO_THROW(CheckProfile(game, kind.direction, kind.indexed));
    }
}

// Each conversion refuses only values of the fields it reads, naming the profile and the value.
TEST(CheckProfile, RefusesOutOfRangeValuesOfTheFieldsEachConversionUses)
{
    struct Case {
        const char* what;
        void (*change)(TGameInfo&);
        const char* expected;
        bool (*refusedBy)(const Kind&);
    };
    const auto all = [](const Kind&) { return true; };
    const auto indexed = [](const Kind& k) { return Indexed(k); };
    const auto sequential = [](const Kind& k) { return !Indexed(k); };
    const auto toMap = [](const Kind& k) { return ToMap(k); };
    const auto toTiles = [](const Kind& k) { return !ToMap(k); };
    const auto notIndexedToMap = [](const Kind& k) { return !(ToMap(k) && Indexed(k)); };
    const Case cases[] = {
        {"tile size", [](TGameInfo& g) { g.TileSize = 0; }, "TileSize 0", all},
        {"map width", [](TGameInfo& g) { g.MapWidth = 0; }, "MapWidth 0", all},
        {"map height", [](TGameInfo& g) { g.MapHeight = -2; }, "MapHeight -2", all},
        {"tiles width", [](TGameInfo& g) { g.TilesWidth = -1; }, "TilesWidth -1", all},
        // The indexed walk meets a TilesWidth of 0 with "Division by zero" at its first entry.
        {"no tile columns", [](TGameInfo& g) { g.TilesWidth = 0; }, "TilesWidth 0", sequential},
        // A missing TilesHeight key gives 0: tiles-to-map with an index table never reads it.
        {"tiles height", [](TGameInfo& g) { g.TilesHeight = 0; }, "TilesHeight 0", notIndexedToMap},
        // A missing IndexSize key of a sequential profile: no sequential conversion reads it.
        {"index size", [](TGameInfo& g) { g.IndexSize = 0; }, "IndexSize 0", indexed},
        {"negative index size", [](TGameInfo& g) { g.IndexSize = -4; }, "IndexSize -4", indexed},
        // The raster a conversion makes: the map for tiles-to-map, the tileset for map-to-tiles.
        {"map too wide", [](TGameInfo& g) { g.MapWidth = 67108864; }, "MapWidth 67108864", toMap},
        {"map too high",
         [](TGameInfo& g) {
             g.TileSize = 65536;
             g.MapHeight = 32768;
         },
         "MapHeight 32768", toMap},
        {"tileset too wide", [](TGameInfo& g) { g.TilesWidth = 100000000; }, "TilesWidth 100000000", toTiles},
        {"tileset too high", [](TGameInfo& g) { g.TilesHeight = 70000000; }, "TilesHeight 70000000", toTiles},
    };
    for (const Case& c : cases) {
        for (const Kind& kind : AllKinds) {
            SCOPED_TRACE(std::string(c.what) + ", " + kind.Name());
            TGameInfo game = Profile();
            c.change(game);
            if (!c.refusedBy(kind)) {
                EXPECT_NO_THROW(CheckProfile(game, kind.direction, kind.indexed));
                continue;
            }
            try {
                CheckProfile(game, kind.direction, kind.indexed);
                ADD_FAILURE() << "accepted";
            } catch (const Error& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find("\"Victoria\""), std::string::npos) << message;
                EXPECT_NE(message.find(c.expected), std::string::npos) << message;
            }
        }
    }
}

}  // namespace
}  // namespace tesselvar
