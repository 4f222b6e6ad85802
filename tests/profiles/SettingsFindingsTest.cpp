// What a settings file reads otherwise than it looks is said: lines ended by CR alone,
// more names than the key listing holds, names cut to 50 characters, a NUL in a name.
#include "profiles/SettingsFindings.h"
#include "profiles/Profiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tesselvar {
namespace {

// Sections of many games, named G0000, G0001, ...
std::string ManyGames(int count)
{
    std::string text = "[Games]\r\n";
    for (int i = 0; i < count; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "G%04d", i);
        text += std::string(name) + "=C:\\" + name + "\r\n";
    }
    return text;
}

TEST(SettingsFindings, SayWhatReadsOtherwiseThanItLooks)
{
    const std::string longName(60, 'L');
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> said;  // a piece of each finding, in order
        std::size_t games;              // profiles read
    } const cases[] = {
        {"plain", "[Games]\r\nA=x\r\n[A]\r\nTileSize=8\r\n", {}, 1},
        {"CR line ends", "[Games]\rA=x\r[A]\rTileSize=8\r", {"end with CR alone"}, 0},
        {"10000 games", ManyGames(10000), {"names 10000 games, but only the first 1365 are read"}, 1365},
        {"a long name", "[Games]\n" + longName + "=x\n", {"has 60 characters; only its first 50 are read"}, 1},
        {"a NUL",
         std::string("[Games]\nVic\0toria=x\n", 20),
         {"\"Vic\\0toria\" holds a NUL", "\"Vic\" and \"toria\""},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IniFile ini("x.ini", c.text);
        EXPECT_EQ(ReadProfiles(ini).size(), c.games);
        const std::string said = FindingsDetail(SettingsFindings(ini));
        EXPECT_EQ(said.empty(), c.said.empty()) << said;
        for (const std::string& piece : c.said)
            EXPECT_NE(said.find(piece), std::string::npos) << said;
    }
}

TEST(SettingsFindings, AGameNamedPastTheListingLimitIsExplained)
{
    const IniFile ini("x.ini", ManyGames(10000));
    EXPECT_NE(UnlistedGameDetail(ini, "g9999").find("only the first 1365 are read"), std::string::npos);
    EXPECT_EQ(UnlistedGameDetail(ini, "G10000"), "");  // not named at all
    EXPECT_EQ(UnlistedGameDetail(IniFile("x.ini", ManyGames(3)), "G0001"), "");
}

}  // namespace
}  // namespace tesselvar
