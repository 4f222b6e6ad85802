/*
 * Checks the rules a game profile must meet before it is accepted, one profile at a time and
 * across a whole table. The tests start from one sound profile, spoil a copy of it and compare the
 * problems reported, each a field with its reason. The last test covers numbers typed as text,
 * which are either read or refused with a reason.
 */
#include "profiles/ProfileCheck.h"
#include "support/GameProfiles.h"

#include <gtest/gtest.h>

#include <functional>

namespace tesselvar {
namespace {

// Tiles of 32 pixels, a map of 100 x 80 cells, a tileset of 16 x 12 tiles and 2-byte index
// entries. The size cases below count on the tile size being 32.
TGameInfo Sound() { return test::Named(test::GameProfile({32, 100, 80, 16, 12, true, 2}), "Game", "/games/game"); }

TEST(ProfileCheckTest, ASoundProfileHasNoProblem)
{
    EXPECT_TRUE(ProfileProblems(Sound()).empty());
    // Every value sits on the edge of what is allowed: 2147483647 cells of 1 pixel make exactly
    // the largest picture, 50 characters the longest name and 8 bytes the widest entry. An empty
    // folder is no problem either.
    TGameInfo limits = Sound();
    limits.TileSize = 1;
    limits.MapWidth = limits.MapHeight = limits.TilesWidth = limits.TilesHeight = 2147483647;  // 1 pixel per cell
    limits.IndexSize = 8;
    limits.IndexTable = false;
    limits.Path.clear();
    limits.Name = std::string(50, 'n');
    EXPECT_TRUE(ProfileProblems(limits).empty());
}

TEST(ProfileCheckTest, EachWrongValueIsNamedWithItsReason)
{
    // Each change must give exactly one problem, so a value that breaks two rules reports one: the
    // trailing tab is also a control character but counts as a blank at the end. The picture limit
    // is passed by one pixel with 67108864 * 32 = 2147483648, and 2147483647 * 32 = 68719476704
    // shows that the product has to be formed in more than 32 bits.
    const struct {
        const char* what;
        std::function<void(TGameInfo&)> change;
        ProfileField field;
        std::string reason;
    } cases[] = {
        {"empty name", [](TGameInfo& g) { g.Name.clear(); }, ProfileField::Name, "a game needs a name"},
        {"long name", [](TGameInfo& g) { g.Name = std::string(51, 'n'); }, ProfileField::Name, "at most 50 characters"},
        {"leading blank", [](TGameInfo& g) { g.Name = " Game"; }, ProfileField::Name, "no blanks at the start or end"},
        {"trailing tab", [](TGameInfo& g) { g.Name = "Game\t"; }, ProfileField::Name, "no blanks at the start or end"},
        {"control character", [](TGameInfo& g) { g.Name = "Ga\x01me"; }, ProfileField::Name, "no control characters"},
        {"equals sign", [](TGameInfo& g) { g.Name = "a=b"; }, ProfileField::Name, "no \"=\" in a name"},
        {"closing bracket", [](TGameInfo& g) { g.Name = "a]b"; }, ProfileField::Name, "no \"]\" in a name"},
        {"comment", [](TGameInfo& g) { g.Name = ";x"; }, ProfileField::Name, "a name cannot begin with \";\""},
        {"section", [](TGameInfo& g) { g.Name = "[x"; }, ProfileField::Name, "a name cannot begin with \"[\""},
        {"the list's own name", [](TGameInfo& g) { g.Name = "GAMES"; }, ProfileField::Name,
         "\"Games\" names the list of games"},
        {"tile size 0", [](TGameInfo& g) { g.TileSize = 0; }, ProfileField::TileSize, "at least 1"},
        {"negative map width", [](TGameInfo& g) { g.MapWidth = -3; }, ProfileField::MapWidth, "at least 1"},
        {"map height 0", [](TGameInfo& g) { g.MapHeight = 0; }, ProfileField::MapHeight, "at least 1"},
        {"tileset width 0", [](TGameInfo& g) { g.TilesWidth = 0; }, ProfileField::TilesWidth, "at least 1"},
        {"tileset height 0", [](TGameInfo& g) { g.TilesHeight = 0; }, ProfileField::TilesHeight, "at least 1"},
        {"entry size 0", [](TGameInfo& g) { g.IndexSize = 0; }, ProfileField::IndexSize, "1 to 8 bytes"},
        {"entry size 9", [](TGameInfo& g) { g.IndexSize = 9; }, ProfileField::IndexSize, "1 to 8 bytes"},
        {"map wider than a picture", [](TGameInfo& g) { g.MapWidth = 67108864; }, ProfileField::MapWidth,
         "times TileSize 32 makes 2147483648 pixels, more than a picture holds (2147483647)"},
        {"tileset taller than a picture", [](TGameInfo& g) { g.TilesHeight = 2147483647; }, ProfileField::TilesHeight,
         "times TileSize 32 makes 68719476704 pixels, more than a picture holds (2147483647)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so no earlier change adds a second problem.
        TGameInfo game = Sound();
        c.change(game);
        EXPECT_EQ(ProfileProblems(game), (std::vector<FieldProblem>{{c.field, c.reason}}));
    }
}

TEST(ProfileCheckTest, SeveralProblemsComeInFieldOrder)
{
    TGameInfo game = Sound();
    // The fields are spoiled last to first, so the order found below cannot come from the order of
    // the changes.
    game.IndexSize = 0;
    game.TileSize = 0;
    game.Name.clear();
    const std::vector<FieldProblem> problems = ProfileProblems(game);
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_EQ(problems[0].Field, ProfileField::Name);
    EXPECT_EQ(problems[1].Field, ProfileField::TileSize);
    EXPECT_EQ(problems[2].Field, ProfileField::IndexSize);
}

TEST(ProfileCheckTest, NamesTwoGamesShareAreRefusedForBoth)
{
    TGameInfo other = Sound();
    other.Name = "Other";
    TGameInfo same = Sound();
    same.Name = "GAME";
    // The result has one list per game at the game's own index, empty for a sound one. "Game" and
    // "GAME" clash because names are compared without case, and both are marked, not just the
    // later one.
    const auto problems = TableProblems({Sound(), other, same});
    ASSERT_EQ(problems.size(), 3u);
    const std::vector<FieldProblem> shared{{ProfileField::Name, "another game has this name"}};
    EXPECT_EQ(problems[0], shared);
    EXPECT_TRUE(problems[1].empty());
    EXPECT_EQ(problems[2], shared);
}

TEST(ProfileCheckTest, TypedNumbersFollowTheSettingsFileRule)
{
    EXPECT_EQ(ReadTypedInteger("32").Value, 32);
    EXPECT_TRUE(ReadTypedInteger("0x20").Reason.empty());
    EXPECT_EQ(ReadTypedInteger("0x20").Value, 32);
    EXPECT_EQ(ReadTypedInteger("").Reason, "a number is needed");
    // Unlike a settings file, where such text falls back to the default, typed text is refused.
    // 2147483648 is one more than a 32-bit signed integer holds.
    for (const char* text : {"32px", "3 2", "32.0", "2147483648"})
        EXPECT_EQ(ReadTypedInteger(text).Reason, "not a whole number") << text;
}

}  // namespace
}  // namespace tesselvar
