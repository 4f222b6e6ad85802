/*
 * Checks how game profiles are read from the settings file, held in the global table and written
 * back. A typical test writes a file, calls LoadSettings, changes folders in GameTable, calls
 * SaveSettings, then FreeGameTable, and compares the file byte for byte. Saving has to come before
 * freeing, since it takes its data from the table. A save reads the file again and merges into it
 * just the folders changed since loading and the keys that listed profiles lack. The remaining
 * tests cover failing files, the name of the settings file and the search by name.
 */
#include "profiles/Profiles.h"
#include "platform/Errors.h"
#include "platform/ProgramPath.h"
#include "profiles/GameTable.h"
#include "support/GameTableGuard.h"
#include "support/Permissions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using tesselvar::LoadProfiles;
using tesselvar::TGameInfo;
using tesselvar::test::ReadText;
using tesselvar::test::TempDir;
using tesselvar::test::WriteText;

namespace {

// Loads the text through the global table and saves it back; returns the stored text.
std::string LoadAndSave(const std::string& path)
{
    tesselvar::LoadSettings(path);
    tesselvar::SaveSettings(path);
    // Freed only after the save, which still needs the profiles and the folders they were loaded
    // with.
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    return ReadText(path);
}

// The seven keys with their defaults, in the order a save adds them. Tests that want nothing added
// give every listed profile a full section. TileSize has to stay first, since some tests skip its
// 13 characters, "TileSize=32" and the line end, to put another value there.
const char* const DefaultSection =
    "TileSize=32\r\nMapWidth=0\r\nMapHeight=0\r\nTilesWidth=0\r\nTilesHeight=0\r\nIndexTable=1\r\nIndexSize=4\r\n";

TEST(Profiles, ReadsEveryFieldInGamesOrder)
{
    TempDir dir;
    // Each value in the section differs from its default, so a field that is not read shows up.
    // The section is found although its case differs from the name in the list, and quotes and
    // outer blanks are taken off the second folder.
    WriteText(dir.File("t.ini"),
              "[games]\r\nVictoria=C:\\Games\\Victoria\r\nCrusader Kings = 'D:\\CK'  \r\n"
              "[VICTORIA]\r\nTileSize=16\r\nMapWidth=1\r\nMapHeight=2\r\nTilesWidth=3\r\nTilesHeight=4\r\n"
              "IndexTable=0\r\nIndexSize=2\r\n");
    const auto games = LoadProfiles(dir.File("t.ini"));
    ASSERT_EQ(games.size(), 2u);
    const TGameInfo& vic = games[0];
    EXPECT_EQ(vic.Name, "Victoria");
    EXPECT_EQ(vic.Path, "C:\\Games\\Victoria");
    EXPECT_EQ(vic.TileSize, 16);
    EXPECT_EQ(vic.MapWidth, 1);
    EXPECT_EQ(vic.MapHeight, 2);
    EXPECT_EQ(vic.TilesWidth, 3);
    EXPECT_EQ(vic.TilesHeight, 4);
    EXPECT_FALSE(vic.IndexTable);
    EXPECT_EQ(vic.IndexSize, 2);
    const TGameInfo& ck = games[1];
    EXPECT_EQ(ck.Name, "Crusader Kings");
    EXPECT_EQ(ck.Path, "D:\\CK");
    EXPECT_EQ(ck.TileSize, 32);  // no section: every default
    EXPECT_EQ(ck.MapWidth, 0);
    EXPECT_EQ(ck.MapHeight, 0);
    EXPECT_EQ(ck.TilesWidth, 0);
    EXPECT_EQ(ck.TilesHeight, 0);
    EXPECT_TRUE(ck.IndexTable);
    EXPECT_EQ(ck.IndexSize, 4);
}

// FreeTiles is read where a profile has it, and written only there: a settings file of
// profiles without it stays as an older reader knows it.
TEST(Profiles, FreeTilesIsReadAndWrittenOnlyWhereAProfileHasIt)
{
    TempDir dir;
    WriteText(dir.File("t.ini"), "[Games]\r\nA=a\r\nB=b\r\n[A]\r\nFreeTiles=200-255,300\r\n");
    const auto games = LoadProfiles(dir.File("t.ini"));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].FreeTiles, "200-255,300");
    EXPECT_EQ(games[1].FreeTiles, "");
    tesselvar::IniFile ini(dir.File("new.ini"));
    // Nothing is stored on disk here: the keys are looked up in the IniFile object itself.
    for (const TGameInfo& game : games)
        tesselvar::WriteProfile(ini, game);
    EXPECT_EQ(ini.ReadString("A", "FreeTiles"), "200-255,300");
    EXPECT_FALSE(ini.HasKey("B", "FreeTiles"));
}

TEST(Profiles, NoGamesMeansNoProfiles)
{
    TempDir dir;
    // A section alone does not make a game, it has to be listed in [Games]. There, a comment or a
    // line without "=" is not an entry.
    const char* const texts[] = {"", "[Games]\r\n", "[Victoria]\r\nTileSize=16\r\n", "[Games]\r\n; A=1\r\nword\r\n"};
    for (const char* text : texts) {
        WriteText(dir.File("t.ini"), text);
        EXPECT_TRUE(LoadProfiles(dir.File("t.ini")).empty()) << text;
    }
}

TEST(Profiles, CutsNamesAndPaths)
{
    TempDir dir;
    const std::string longName(60, 'N');
    const std::string cutName(50, 'N');
    // The section carries the full 60 characters while the lookup uses the cut 50, so its
    // TileSize=8 is not found either and the default of 32 applies.
    WriteText(dir.File("t.ini"), "[Games]\r\n" + longName + "=C:\\long\r\nP=" + std::string(300, 'p') + "\r\n[" +
                                     longName + "]\r\nTileSize=8\r\n");
    const auto games = LoadProfiles(dir.File("t.ini"));
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0].Name, cutName);
    EXPECT_EQ(games[0].Path, "");  // looked up under the cut name
    EXPECT_EQ(games[0].TileSize, 32);
    EXPECT_EQ(games[1].Path, std::string(255, 'p'));
}

TEST(Profiles, ListingLimitEndsTheTable)
{
    TempDir dir;
    std::string text = "[Games]\r\n";
    // Each name has 4 + 12 + 4 = 20 characters. The numbers fit a list of 8190 characters in which
    // a name takes its length plus one: 390 * 21 = 8190, so the last game is number 1000 + 389.
    for (int i = 0; i < 400; ++i)
        text += "Game" + std::string(12, '_') + std::to_string(1000 + i) + "=C:\\g\r\n";
    WriteText(dir.File("t.ini"), text);
    const auto games = LoadProfiles(dir.File("t.ini"));
    ASSERT_EQ(games.size(), 390u);
    EXPECT_EQ(games.back().Name, "Game____________1389");

    // Names of 28 characters: 282 whole ones, then one cut to 12 characters.
    text = "[Games]\r\n";
    // 282 names of 28 characters take 282 * 29 = 8178 of the 8190 characters and leave 12 for the
    // next name. It is G382 and keeps 4 + 8 characters.
    for (int i = 0; i < 300; ++i)
        text += "G" + std::to_string(100 + i) + std::string(24, 'y') + "=C:\\g\r\n";
    text += "[G382yyyyyyyy]\r\nTileSize=64\r\n";
    WriteText(dir.File("t.ini"), text);
    const auto cut = LoadProfiles(dir.File("t.ini"));
    ASSERT_EQ(cut.size(), 283u);
    EXPECT_EQ(cut.back().Name, "G382yyyyyyyy");
    // [Games] knows only the full name, so there is no folder under the cut one, while the section
    // written above under the cut name is found.
    EXPECT_EQ(cut.back().Path, "");
    EXPECT_EQ(cut.back().TileSize, 64);
}

TEST(Profiles, OneCharacterNamesGiveAtMost4095Profiles)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    std::string text = "[Games]\r\n";
    // A name of one character takes two places in the list, and 8190 / 2 = 4095. The names repeat
    // after 26, which does not reduce the count: every line is a profile of its own.
    for (int i = 0; i < 5000; ++i)
        text += std::string(1, static_cast<char>('A' + i % 26)) + "=x\r\n";
    WriteText(dir.File("t.ini"), text);
    tesselvar::LoadSettings(dir.File("t.ini"));
    EXPECT_EQ(tesselvar::GameCount, 4095);
    tesselvar::SaveSettings(dir.File("t.ini"));  // 4095 profiles sharing 26 names: one store
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    // The save added sections but no lines in [Games], so the count is the same after loading
    // again.
    EXPECT_EQ(LoadProfiles(dir.File("t.ini")).size(), 4095u);
}

TEST(Settings, SavingKeepsEveryLineAndAddsOnlyMissingKeys)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("t.ini");
    // Victoria lacks only TilesWidth and TilesHeight, since "mapheight" counts as MapHeight. They
    // go after the last key of the section and before its closing comment. Lines that end in a
    // bare line feed keep it, while added lines end in CR LF.
    const std::string before = "; Tesselvar settings\r\n"
                               "[Games]\r\n"
                               "Victoria=C:\\Games\\Victoria\r\n"
                               "Crusader Kings=\"D:\\CK\"\n"
                               "\r\n"
                               "[Victoria]\r\n"
                               "TileSize=0x20\r\n"
                               "MapWidth=$10\r\n"
                               "mapheight = 5\r\n"
                               "IndexTable=false\r\n"
                               "IndexSize=$80000000\r\n"
                               "Extra=keep\r\n"
                               "; comment\r\n"
                               "[Other]\n"
                               "x=1\n";
    WriteText(path, before);
    // Values in another form keep it; the keys a listed profile lacks are added
    // with their defaults, a missing section at the end.
    EXPECT_EQ(LoadAndSave(path), "; Tesselvar settings\r\n"
                                 "[Games]\r\n"
                                 "Victoria=C:\\Games\\Victoria\r\n"
                                 "Crusader Kings=\"D:\\CK\"\n"
                                 "\r\n"
                                 "[Victoria]\r\n"
                                 "TileSize=0x20\r\n"
                                 "MapWidth=$10\r\n"
                                 "mapheight = 5\r\n"
                                 "IndexTable=false\r\n"
                                 "IndexSize=$80000000\r\n"
                                 "Extra=keep\r\n"
                                 "TilesWidth=0\r\n"
                                 "TilesHeight=0\r\n"
                                 "; comment\r\n"
                                 "[Other]\n"
                                 "x=1\n"
                                 "[Crusader Kings]\r\n" +
                                     std::string(DefaultSection));
}

TEST(Settings, ValuesInAnotherFormAreReadByTheRulesAndStayAsWritten)
{
    tesselvar::test::GameTableGuard table;
    struct Case {
        const char* key;
        const char* written;
        std::int32_t read;
    } const cases[] = {
        {"TileSize", "0X20", 32},
        {"TileSize", "$20", 32},
        {"TileSize", "32px", 32},
        {"TileSize", "16px", 32},
        {"TileSize", "3 2", 32},
        {"TileSize", "32.0", 32},
        {"TileSize", "0x", 32},
        {"MapWidth", "2147483647", 2147483647},
        {"MapWidth", "-2147483648", 0},
        {"MapWidth", "+007", 7},
        {"TilesWidth", "4 ; four columns", 0},
        {"IndexTable", "-0", 0},
        {"IndexTable", "0x0", 0},
        {"IndexTable", "2", 1},
        {"IndexTable", "-1", 1},
        {"IndexTable", "", 1},
        {"IndexTable", "no", 1},
        {"IndexTable", "true", 1},
        {"IndexSize", "'  2'", 2},
    };
    TempDir dir;
    const std::string path = dir.File("t.ini");
    for (const Case& c : cases) {
        // The section is complete and the folder is not touched, so the save has no reason to
        // write anything.
        const std::string before = std::string("[Games]\r\nG=\r\n[G]\r\n") + DefaultSection;
        std::string text = before;
        const std::string line = std::string(c.key) + "=";
        const std::size_t at = text.find(line);
        // Replaces the line up to its CR, so the line end stays and the text differs from the full
        // section in this one value.
        text.replace(at, text.find('\r', at) - at, line + c.written);
        WriteText(path, text);
        tesselvar::LoadSettings(path);
        const TGameInfo& game = tesselvar::GameTable[0];
        // The order has to match the key names below, as the two arrays are read with the same
        // index.
        const std::int32_t values[] = {game.TileSize, game.MapWidth, game.TilesWidth, game.IndexTable ? 1 : 0,
                                       game.IndexSize};
        const char* const keys[] = {"TileSize", "MapWidth", "TilesWidth", "IndexTable", "IndexSize"};
        for (std::size_t k = 0; k < std::size(keys); ++k) {
            if (std::string(keys[k]) == c.key) {
                EXPECT_EQ(values[k], c.read) << c.key << "=" << c.written;
            }
        }
        tesselvar::SaveSettings(path);
        tesselvar::FreeGameTable(tesselvar::GameTableHandle);
        // An empty value counts as a present key too: "IndexTable=" is not filled in with the
        // default.
        EXPECT_EQ(ReadText(path), text) << c.key << "=" << c.written;
    }
}

TEST(Settings, LongNameGetsItsMissingKeysUnderItsCutName)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("t.ini");
    const std::string longName(60, 'L');
    WriteText(path, "[Games]\r\n" + longName + "=C:\\x\r\n");
    // The line in [Games] keeps its 60 characters. Only the new section uses the cut name, which
    // is also the one a later load looks for.
    EXPECT_EQ(LoadAndSave(path),
              "[Games]\r\n" + longName + "=C:\\x\r\n[" + std::string(50, 'L') + "]\r\n" + DefaultSection);
    const auto games = LoadProfiles(path);  // no second line in Games: still one profile
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].Name, std::string(50, 'L'));
}

TEST(Settings, NamesEqualButForCaseShareOneEntryAndTheLaterWins)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("t.ini");
    WriteText(path, "[Games]\r\nVic=A\r\nVIC=B\r\n");
    tesselvar::LoadSettings(path);
    ASSERT_EQ(tesselvar::GameCount, 2);
    // Values are looked up by name without case and the first matching line answers, so the second
    // profile gets the folder of the first.
    EXPECT_EQ(tesselvar::GameTable[1].Path, "A");
    tesselvar::GameTable[0].Path = "first";
    tesselvar::GameTable[1].Path = "second";
    tesselvar::SaveSettings(path);
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    // Both profiles write to that first line in table order, so "second" replaces "first" and
    // VIC=B is never touched. They also share one section, named after the first profile.
    EXPECT_EQ(ReadText(path), std::string("[Games]\r\nVic=second\r\nVIC=B\r\n[Vic]\r\n") + DefaultSection);
}

TEST(Settings, UnchangedSessionLeavesTheFileUntouched)
{
    tesselvar::test::GameTableGuard table;
    // Values the reading rules cut, unquote or do not accept all stay as written,
    // and the file is not stored again at all: even a read-only one gives no error.
    TempDir dir;
    const std::string path = dir.File("t.ini");
    // The first folder is longer than the 255 characters kept and the second is wrapped in two
    // pairs of quotes, of which reading removes one. Both sections have all seven keys, so nothing
    // is missing.
    const std::string text = "[Games]\r\nG=" + std::string(290, 'p') + "\r\nH=\"\"C:\\quoted\"\"\r\n[G]\r\n" +
                             DefaultSection +
                             "[H]\r\nTileSize=16px\r\nMapWidth=0\r\nMapHeight=0\r\n"
                             "TilesWidth=4 ; four columns\r\nTilesHeight=0\r\nIndexTable=yes\r\nIndexSize=0x2\r\n";
    WriteText(path, text);
    for (const bool readOnly : {false, true}) {
        if (readOnly)
            fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        // Taken after the permissions are set and before loading, so any store by the session
        // would show as a newer time, even one with the same contents.
        const auto written = fs::last_write_time(path);
        tesselvar::LoadSettings(path);
        // The folder in the table is now shorter than the one in the file. A save therefore has to
        // compare with the folder as loaded, because a comparison with the file's text would see a
        // change and write the cut form.
        EXPECT_EQ(tesselvar::GameTable[0].Path, std::string(255, 'p'));
        EXPECT_EQ(tesselvar::GameTable[1].Path, "\"C:\\quoted\"");
        // Assigned and then restored: what counts is the value at the time of saving, not whether
        // the field was ever written.
        tesselvar::GameTable[1].Path = "changed, then changed back";
        tesselvar::GameTable[1].Path = "\"C:\\quoted\"";
        EXPECT_NO_THROW(tesselvar::SaveSettings(path));
        tesselvar::FreeGameTable(tesselvar::GameTableHandle);
        EXPECT_EQ(ReadText(path), text);
        EXPECT_EQ(fs::last_write_time(path), written);
    }
}

TEST(Settings, AChangedFolderChangesItsLineOnly)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("t.ini");
    // Skipping 13 characters drops the default TileSize line, so the one written before it is the
    // only one in the section.
    const std::string text = "[Games]\r\nG=" + std::string(290, 'p') + "\r\nH=old ; comment\n[G]\r\n" + DefaultSection +
                             "[H]\r\nTileSize=16px\r\n" + (DefaultSection + 13);
    WriteText(path, text);
    tesselvar::LoadSettings(path);
    tesselvar::GameTable[1].Path = "D:\\new";
    tesselvar::SaveSettings(path);
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    std::string expected = text;
    // The whole value is replaced, and "; comment" belongs to it, since a semicolon after a value
    // does not start a comment. The bare line feed stays, as does the overlong folder of G.
    expected.replace(expected.find("H=old ; comment"), 15, "H=D:\\new");
    EXPECT_EQ(ReadText(path), expected);
}

TEST(Settings, ASettingsFileReachedThroughALinkStaysALink)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    fs::create_directory(dir.Path() / "shared");
    const std::string real = dir.File("shared/tesselvar.ini");
    const std::string link = dir.File("t.ini");
    WriteText(real, std::string("[Games]\r\nG=old\r\n[G]\r\n") + DefaultSection);
    fs::permissions(real, fs::perms(0640));
    // The target is relative to the folder of the link, not to the current directory.
    fs::create_symlink("shared/tesselvar.ini", link);
    tesselvar::LoadSettings(link);
    tesselvar::GameTable[0].Path = "new";
    tesselvar::SaveSettings(link);
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    // A new file put in the place of the link's own name would turn the link into a plain file and
    // leave the shared one with the old folder. The save has to follow the link and keep the mode
    // of the real file.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(real), std::string("[Games]\r\nG=new\r\n[G]\r\n") + DefaultSection);
    EXPECT_EQ(fs::status(real).permissions(), fs::perms(0640));
}

TEST(Settings, EditsMadeMeanwhileByAnotherProgramSurvive)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("t.ini");
    WriteText(path, std::string("[Games]\r\nA=a\r\nB=b\r\nC=c\r\n[A]\r\n") + DefaultSection + "[B]\r\n" +
                        DefaultSection + "[C]\r\n" + DefaultSection);
    tesselvar::LoadSettings(path);
    // While the program runs, another program moves B, changes its tile size and
    // drops profile C, line and section.
    const std::string edited = std::string("; edited\r\n[Games]\r\nA=a\r\nB=elsewhere\r\n[A]\r\n") + DefaultSection +
                               "[B]\r\nTileSize=16\r\n" + (DefaultSection + 13);
    WriteText(path, edited);
    // The only change of the session. B still has the folder it was loaded with, so the value from
    // the other program wins there. C is no longer listed in the file, so its missing section is
    // not added again.
    tesselvar::GameTable[0].Path = "changed in the session";
    tesselvar::SaveSettings(path);
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    std::string expected = edited;
    expected.replace(expected.find("A=a"), 3, "A=changed in the session");
    EXPECT_EQ(ReadText(path), expected);
}

TEST(Settings, AnEditMadeWhileTheExitSaveRunsIsMergedBeforeTheFileIsReplaced)
{
    // Another program changes the file after the save read it and before its new text
    // takes the file's place, once or again and again: its edits stay, and the session's too.
    TempDir dir;
    const std::string path = dir.File("t.ini");
    const std::string text =
        std::string("[Games]\r\nA=a\r\nB=b\r\n[A]\r\n") + DefaultSection + "[B]\r\n" + DefaultSection;
    for (const int edits : {1, 3}) {
        SCOPED_TRACE(edits);
        WriteText(path, text);
        std::vector<TGameInfo> games = LoadProfiles(path);
        // The folders as loaded, copied before the change below. By comparing against them the
        // save knows which lines belong to the session.
        const std::vector<std::string> loaded{games[0].Path, games[1].Path};
        games[0].Path = "changed in the session";
        int made = 0;
        // Stands for the other program and adds one comment line per call until the wanted number
        // is reached. It has to stop at some point, because every edit sends the save back to read
        // and merge again.
        const auto otherProgram = [&] {
            if (made < edits)
                WriteText(path, ReadText(path) + "; edit " + std::to_string(++made) + "\r\n");
        };
        // The callback runs between reading the file and replacing it. With three edits the first
        // merged texts are outdated before they can be used, and the result must hold all three
        // comment lines as well as the new folder.
        SaveProfiles(path, games.data(), loaded.data(), 2, otherProgram);
        std::string expected = text;
        for (int i = 1; i <= edits; ++i)
            expected += "; edit " + std::to_string(i) + "\r\n";
        expected.replace(expected.find("A=a"), 3, "A=changed in the session");
        EXPECT_EQ(ReadText(path), expected);
    }
}

TEST(Settings, NoFileGivesNoProfilesAndIsNotCreated)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("absent.ini");
    tesselvar::LoadSettings(path);
    EXPECT_EQ(tesselvar::GameCount, 0);
    // Index 0 would be the first game, but the table is empty, so there is no current profile.
    tesselvar::CurrentGame = 0;
    EXPECT_EQ(tesselvar::CurrentProfile(), nullptr);
    tesselvar::SaveSettings(path);
    EXPECT_FALSE(fs::exists(path));
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
}

TEST(Settings, ReadOnlyFileRaisesWhenAFolderIsToBeStored)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("ro.ini");
    const std::string text = std::string("[Games]\r\nG=C:\\g\r\n[G]\r\n") + DefaultSection;
    WriteText(path, text);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    tesselvar::LoadSettings(path);
    // A changed folder forces a write. Without it the save would not need to store anything, and a
    // read-only file would give no error.
    tesselvar::GameTable[0].Path = "D:\\g";
    try {
        tesselvar::SaveSettings(path);
        // Reached only if nothing was thrown. Without this line a save that silently did nothing
        // would pass.
        ADD_FAILURE() << "no error";
    } catch (const tesselvar::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    EXPECT_EQ(ReadText(path), text);
}

TEST(Settings, AnUnreadableFileIsReportedWithItsName)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string folder = dir.File("folder.ini");
    fs::create_directory(folder);
    const std::string locked = dir.File("locked.ini");
    WriteText(locked, "[Games]\r\nG=C:\\g\r\n");
    fs::permissions(locked, fs::perms::none);
    // Permission bits do not stop every user, root for one can open a file of mode 000. The object
    // tells whether they take effect here, and it is kept until the test ends.
    tesselvar::test::PermissionsBind bind;
    for (const std::string& path : {folder, locked}) {
        // The folder case does not depend on permissions and runs in any case.
        if (path == locked && !bind.Binding()) {
            std::fprintf(stderr, "permission bits cannot be made to bind here: the mode 000 case is not run\n");
            continue;
        }
        try {
            LoadProfiles(path);
            ADD_FAILURE() << "no error for " << path;
        } catch (const tesselvar::Error& e) {
            EXPECT_EQ(std::string(e.what()), "File access denied: " + path);
        }
        // The table is then empty, and nothing is stored at exit.
        EXPECT_THROW(tesselvar::LoadSettings(path), tesselvar::Error);
        EXPECT_EQ(tesselvar::GameCount, 0);
        // An empty table has nothing to store, so the save after a failed load must not fail a
        // second time on the same file.
        EXPECT_NO_THROW(tesselvar::SaveSettings(path));
        tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    }
    EXPECT_TRUE(fs::is_directory(folder));
}

TEST(Settings, AFileThatCannotBeReadAtExitIsLeftAloneUnlessAFolderMustBeStored)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("t.ini");
    WriteText(path, std::string("[Games]\r\nG=C:\\g\r\n[G]\r\n") + DefaultSection);
    tesselvar::LoadSettings(path);
    fs::remove(path);
    fs::create_directory(path);  // another program puts a folder there
    // The folder is still the one loaded, so the unreadable file costs the session nothing and the
    // save stays silent. After the next change there is something to lose, and the same call has
    // to raise an error.
    EXPECT_NO_THROW(tesselvar::SaveSettings(path));
    tesselvar::GameTable[0].Path = "D:\\g";
    try {
        tesselvar::SaveSettings(path);
        ADD_FAILURE() << "no error";
    } catch (const tesselvar::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    // Nothing may be left behind in the folder that took the file's name, such as a half-written
    // copy.
    EXPECT_TRUE(fs::is_empty(path));
}

TEST(GameTable, HoldsTheLoadedProfilesUntilFreed)
{
    tesselvar::test::GameTableGuard table;
    TempDir dir;
    const std::string path = dir.File("t.ini");
    WriteText(path, "[Games]\r\nFirst=a\r\nSecond=b\r\n");
    tesselvar::LoadSettings(path);
    ASSERT_EQ(tesselvar::GameCount, 2);
    // Both globals point to the same block, and its entries lie one after another, so code may
    // step through the games by index or by pointer.
    EXPECT_EQ(tesselvar::GameTable, tesselvar::GameTableHandle);
    EXPECT_EQ(&tesselvar::GameTable[1], &tesselvar::GameTable[0] + 1);
    tesselvar::CurrentGame = 0;
    ASSERT_NE(tesselvar::CurrentProfile(), nullptr);
    EXPECT_EQ(tesselvar::CurrentProfile()->Name, "First");
    tesselvar::CurrentGame = 1;
    EXPECT_EQ(tesselvar::CurrentProfile()->Name, "Second");
    // Two games have the indexes 0 and 1, so 2 is the first one past the end and gives null
    // instead of an entry outside the table.
    tesselvar::CurrentGame = 2;
    EXPECT_EQ(tesselvar::CurrentProfile(), nullptr);
    // Back to a valid index, so that the null expected after freeing comes from the missing table
    // and not from the index.
    tesselvar::CurrentGame = 0;

    tesselvar::LoadSettings(path);  // a second load replaces the table
    EXPECT_EQ(tesselvar::GameCount, 2);
    tesselvar::FreeGameTable(tesselvar::GameTableHandle);
    // Freeing clears both pointers, the handle passed in and GameTable, so neither is left
    // pointing to released memory.
    EXPECT_EQ(tesselvar::GameTable, nullptr);
    EXPECT_EQ(tesselvar::GameTableHandle, nullptr);
    EXPECT_EQ(tesselvar::CurrentProfile(), nullptr);
}

TEST(IniFileName, LiesBesideTheProgram)
{
    const std::string program = tesselvar::ExecutablePath();
    ASSERT_FALSE(program.empty());
    // The name is derived from the running program's own path and does not depend on the current
    // directory.
    EXPECT_EQ(tesselvar::IniFileName(), tesselvar::SettingsFileNameFor(program));
#ifdef _WIN32
    // The last three characters are replaced, whatever they are. "prog.e" loses "g.e" and becomes
    // "proini", and "prog.exec" loses "xec" and becomes "prog.eini".
    EXPECT_EQ(tesselvar::SettingsFileNameFor("C:\\Tools\\prog.exe"), "C:\\Tools\\prog.ini");
    EXPECT_EQ(tesselvar::SettingsFileNameFor("C:\\Tools\\prog.e"), "C:\\Tools\\proini");
    EXPECT_EQ(tesselvar::SettingsFileNameFor("C:\\Tools\\prog.exec"), "C:\\Tools\\prog.eini");
#else
    // Here the ending is added to the full program name and nothing is taken away.
    EXPECT_EQ(tesselvar::IniFileName(), program + ".ini");
    EXPECT_EQ(tesselvar::SettingsFileNameFor("/opt/tesselvar/tesselvar"), "/opt/tesselvar/tesselvar.ini");
    // Ties the test to the name of its own program: if the build target is renamed, this line has
    // to change with it.
    EXPECT_EQ(fs::path(program).filename().string(), "profiles_tests");
#endif
}

}  // namespace

namespace {

TEST(Profiles, FindsAProfileByNameWithoutAsciiCase)
{
    std::vector<TGameInfo> games(3);
    games[0].Name = "Victoria";
    games[1].Name = "Crusader Kings";
    games[2].Name = "VICTORIA";
    // The result points into the vector passed in, so it is valid only while that vector is not
    // resized. "VICTORIA" matches as well, but the first match is returned.
    EXPECT_EQ(tesselvar::FindProfile(games, "victoria"), &games[0]);
    EXPECT_EQ(tesselvar::FindProfile(games, "CRUSADER KINGS"), &games[1]);
    // The whole name has to match, the beginning of one is not enough.
    EXPECT_EQ(tesselvar::FindProfile(games, "Crusader"), nullptr);
    EXPECT_EQ(tesselvar::FindProfile(games, ""), nullptr);
    // The codes C4 and E4 differ by 0x20, just as "A" and "a" do, so folding by that bit alone
    // would wrongly make them equal.
    games[0].Name = "\xC4rger";
    EXPECT_EQ(tesselvar::FindProfile(games, "\xE4rger"), nullptr);  // only ASCII letters fold
}

}  // namespace
