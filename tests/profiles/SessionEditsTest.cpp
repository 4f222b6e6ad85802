// The exit save of a session that added, changed, renamed and removed games: the file
// keeps its own bytes (comments, line ends, spacing) wherever the session did not write.
#include "profiles/GameTable.h"
#include "support/GameProfiles.h"
#include "support/GameTableGuard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tesselvar {
namespace {

using test::ReadText;
using test::WriteText;

// Comments, CR LF, blanks around "=" and an unknown section.
const std::string Crlf =
    "; Tesselvar games\r\n"
    "[Games]\r\n"
    "Alpha = /games/alpha\r\n"
    "; the second one\r\n"
    "Beta=/games/beta\r\n"
    "\r\n"
    "[Alpha]\r\n"
    "; tiles of 16\r\n"
    "TileSize = 16\r\n"
    "MapWidth=4\r\nMapHeight=3\r\nTilesWidth=2\r\nTilesHeight=2\r\nIndexTable=1\r\nIndexSize=2\r\n"
    "\r\n"
    "[Beta]\r\n"
    "TileSize=8\r\nMapWidth=2\r\nMapHeight=2\r\nTilesWidth=1\r\nTilesHeight=4\r\nIndexTable=0\r\nIndexSize=1\r\n"
    "[Other program]\r\nkey=value\r\n";

// The seven numbers are TileSize, MapWidth, MapHeight, TilesWidth, TilesHeight, IndexTable and
// IndexSize, in the order GammaSection writes them; change one and the other must follow.
TGameInfo Gamma() { return test::Named(test::GameProfile({24, 5, 7, 3, 1, false, 1}), "Gamma", "/games/gamma"); }

// A settings file of this text, loaded into the table for the session.
class Session {
public:
    // Members are built in declaration order, so guard and dir exist before path asks dir for a
    // name. The text is written first because LoadSettings reads it back from that path; a later
    // SaveSettings on the same path then compares against a table that came from this very file.
    explicit Session(const std::string& text) : path(dir.File("t.ini"))
    {
        WriteText(path, text);
        LoadSettings(path);
    }
    // Declared first, so it is constructed before LoadSettings fills the table and destroyed after
    // the folder is gone.
    test::GameTableGuard guard;
    test::TempDir dir;
    const std::string path;
};

// The table after the session's edits, with the rows each came from.
struct Edit {
    const char* what;
    // Changes both lists in place. Entry i of the second list is the loaded row that game i came
    // from, or -1 for a new game, so the two must stay equal in length and order.
    std::function<void(std::vector<TGameInfo>&, std::vector<std::int32_t>&)> edit;
    std::string expected;  // the file after exit
};

// Replaces the first occurrence only, in a copy, so Crlf itself stays as it is. If from is not in
// the text, find gives npos and replace throws std::out_of_range, so a mistyped piece fails the
// test instead of leaving the expectation unchanged.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

const std::string GammaSection = "[Gamma]\r\nTileSize=24\r\nMapWidth=5\r\nMapHeight=7\r\nTilesWidth=3\r\n"
                                 "TilesHeight=1\r\nIndexTable=0\r\nIndexSize=1\r\n";

// Each case loads Crlf, edits a copy of the table, puts it back with its row numbers and saves
// over the same file. The expectations are built from Crlf by small replacements, so any byte not
// named there must come through unchanged.
TEST(SessionEdits, TheExitSaveWritesWhatTheSessionChangedInTheFilesOwnStyle)
{
    const Edit cases[] = {
        {"nothing", [](auto&, auto&) {}, Crlf},
        {"every field of a game changed",
         [](std::vector<TGameInfo>& games, auto&) {
             // The name and the row number stay, so this is a change to Alpha. The blanks around
             // "=" stay on the path and TileSize lines, while the keys written without blanks get
             // none.
             games[0] = test::Named(test::GameProfile({32, 40, 30, 20, 10, false, 4}), "Alpha", "/elsewhere");
         },
         Replaced(Replaced(Crlf, "Alpha = /games/alpha", "Alpha = /elsewhere"),
                  "TileSize = 16\r\nMapWidth=4\r\nMapHeight=3\r\nTilesWidth=2\r\nTilesHeight=2\r\nIndexTable=1\r\n"
                  "IndexSize=2",
                  "TileSize = 32\r\nMapWidth=40\r\nMapHeight=30\r\nTilesWidth=20\r\nTilesHeight=10\r\nIndexTable=0\r\n"
                  "IndexSize=4")},
        {"a game added",
         [](std::vector<TGameInfo>& games, std::vector<std::int32_t>& from) {
             games.push_back(Gamma());
             // -1 marks a game with no line in the file. Its name goes after the last listed game,
             // its section to the very end, behind [Other program].
             from.push_back(-1);
         },
         Replaced(Crlf, "Beta=/games/beta\r\n", "Beta=/games/beta\r\nGamma=/games/gamma\r\n") + GammaSection},
        {"a game removed: its line and section go, comments stay",
         [](std::vector<TGameInfo>& games, std::vector<std::int32_t>& from) {
             games.erase(games.begin());
             // Leaves {1}: Beta is now the first game but still points to loaded row 1. Without
             // this step the lists would differ in length.
             from.erase(from.begin());
         },
         Replaced(Replaced(Crlf, "Alpha = /games/alpha\r\n", ""),
                  "[Alpha]\r\n; tiles of 16\r\nTileSize = 16\r\nMapWidth=4\r\nMapHeight=3\r\nTilesWidth=2\r\n"
                  "TilesHeight=2\r\nIndexTable=1\r\nIndexSize=2\r\n",
                  "; tiles of 16\r\n")},
        {"a game renamed keeps its place, its comments and spacing",
         [](std::vector<TGameInfo>& games, auto&) {
             // The row list stays {0, 1}, which ties the new name to Alpha's old line and section;
             // this is how a rename differs from a removal plus an addition.
             games[0].Name = "Alpha Two";
             games[0].MapWidth = 5;
         },
         Replaced(
             Replaced(Replaced(Crlf, "Alpha = /games/alpha", "Alpha Two = /games/alpha"), "[Alpha]", "[Alpha Two]"),
             "MapWidth=4", "MapWidth=5")},
        {"every game removed",
         [](std::vector<TGameInfo>& games, std::vector<std::int32_t>& from) {
             // The [Games] header, the comments, the blank lines and the unknown section must
             // outlive the last game.
             games.clear();
             from.clear();
         },
         "; Tesselvar games\r\n[Games]\r\n; the second one\r\n\r\n; tiles of 16\r\n\r\n[Other "
         "program]\r\nkey=value\r\n"},
    };
    for (const Edit& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh folder, file and table for each case, so no edit carries over to the next.
        const Session session(Crlf);
        const std::string& path = session.path;
        std::vector<TGameInfo> games(GameTable, GameTable + GameCount);
        // Crlf lists two games, so before any edit game 0 is row 0 and game 1 is row 1.
        std::vector<std::int32_t> from{0, 1};
        c.edit(games, from);
        ReplaceGameTable(games, from);
        SaveSettings(path);
        EXPECT_EQ(ReadText(path), c.expected);
    }
}

TEST(SessionEdits, NewLinesTakeTheFilesLineEnd)
{
    // LF only, and Alpha has a single key, so the save must add both missing keys and a whole game
    // without bringing in a CR.
    const Session session("[Games]\nAlpha=/a\n[Alpha]\nTileSize=4\n");
    const std::string& path = session.path;
    ReplaceGameTable({GameTable[0], Gamma()}, {0, -1});
    SaveSettings(path);
    std::string gamma = GammaSection;
    // Drops each CR in turn until none is left, which turns the CR LF section into the LF form
    // expected here.
    for (std::size_t at = gamma.find('\r'); at != std::string::npos; at = gamma.find('\r'))
        gamma.erase(at, 1);
    // Alpha's missing keys are added with its values, as before.
    EXPECT_EQ(ReadText(path), "[Games]\nAlpha=/a\nGamma=/games/gamma\n[Alpha]\nTileSize=4\nMapWidth=0\nMapHeight=0\n"
                              "TilesWidth=0\nTilesHeight=0\nIndexTable=1\nIndexSize=4\n" +
                                  gamma);
}

// The save has to merge three states: the file as loaded, the session's table and the file as it
// stands at exit. What the session changed is written; what it left alone keeps the other
// program's value.
TEST(SessionEdits, EditsAnotherProgramMadeMeanwhileSurvive)
{
    const Session session(Crlf);
    const std::string& path = session.path;
    // The session removes Beta, adds Gamma and changes Alpha's tile size; meanwhile another
    // program moved Alpha, changed Beta's map and added a game of its own.
    std::vector<TGameInfo> games{GameTable[0], Gamma()};
    // The only field of Alpha that the session touches, so its path, still /games/alpha in the
    // table, must not overwrite /moved.
    games[0].TileSize = 12;
    // Row 1 is missing from {0, -1}, which is what removes Beta.
    ReplaceGameTable(games, {0, -1});
    const std::string edited =
        Replaced(Replaced(Replaced(Crlf, "Alpha = /games/alpha", "Alpha = /moved"),
                          "MapWidth=2\r\nMapHeight=2\r\nTilesWidth=1", "MapWidth=9\r\nMapHeight=2\r\nTilesWidth=1"),
                 "Beta=/games/beta\r\n", "Beta=/games/beta\r\nDelta=/d\r\n");
    // Must come after the load and before the save; otherwise the file would hold no edits unknown
    // to the session.
    WriteText(path, edited);
    SaveSettings(path);
    // Beta goes although its map was changed meanwhile, Delta stays although the session never
    // knew it, and Gamma is listed after Delta.
    EXPECT_EQ(ReadText(path),
              "; Tesselvar games\r\n[Games]\r\nAlpha = /moved\r\n; the second one\r\nDelta=/d\r\nGamma=/games/gamma\r\n"
              "\r\n[Alpha]\r\n; tiles of 16\r\nTileSize = 12\r\nMapWidth=4\r\nMapHeight=3\r\nTilesWidth=2\r\n"
              "TilesHeight=2\r\nIndexTable=1\r\nIndexSize=2\r\n\r\n[Other program]\r\nkey=value\r\n" +
                  GammaSection);
}

// The two names differ only in case and share the section [Same], so deleting by name for the
// removed game would also take what the remaining one needs.
TEST(SessionEdits, RemovingOneOfTwoGamesOfOneNameKeepsTheSharedLines)
{
    const Session session("[Games]\r\nSame=/a\r\nSAME=/b\r\n[Same]\r\nTileSize=4\r\n");
    const std::string& path = session.path;
    // Keeps the second game under its loaded row 1. The argument list copies the entry before the
    // call starts, so replacing the table cannot disturb it.
    ReplaceGameTable({GameTable[1]}, {1});
    SaveSettings(path);
    // SAME stays listed and keeps its section; it gains the keys it lacked.
    EXPECT_EQ(ReadText(path), "[Games]\r\nSame=/a\r\nSAME=/b\r\n[Same]\r\nTileSize=4\r\nMapWidth=0\r\nMapHeight=0\r\n"
                              "TilesWidth=0\r\nTilesHeight=0\r\nIndexTable=1\r\nIndexSize=4\r\n");
}

}  // namespace
}  // namespace tesselvar
