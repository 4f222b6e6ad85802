// Exit status 0 means the output file was written: a conversion that has nothing to
// write fails, one that would replace its own input is refused, and running out of
// memory reads the same from every command.
#include "ConvertRun.h"
#include "conversion/ConversionFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;
using namespace tesselvar;
using namespace tesselvar::test;

namespace {

constexpr std::int32_t Tile = 4;

// Settings with one profile of 2 x 2 cells and 2 x 2 tiles, sequential or indexed.
struct Folder {
    TempDir dir;
    std::string settings = dir.File("settings.ini");

    explicit Folder(const std::string& profile = "TilesWidth=2\nTilesHeight=2\nIndexTable=0\n")
    {
        WriteText(settings,
                  "[Games]\nGame=" + dir.Path().string() + "\n[Game]\nTileSize=4\nMapWidth=2\nMapHeight=2\n" + profile);
        SaveRaster(TilesetRaster(8, 2, 2, Tile), File("tiles.bmp"));
    }
    std::string File(const std::string& name) const { return dir.File(name); }
    ConvertRun Run(std::vector<std::string> args) const
    {
        args.insert(args.begin(), {"--settings", settings});
        return RunConvert(args);
    }
};

TEST(OutputFile, ConversionThatWritesNothingSaysSoAndFails)
{
    // An index table of no entries meets no division by the TilesWidth of 0: the
    // conversion runs, and its tileset has no pixels to write.
    Folder f("TilesWidth=0\nTilesHeight=2\nIndexTable=1\nIndexSize=1\n");
    fs::create_directory(f.dir.Path() / "map");
    WriteBytes(f.File("map/index.tbl"), {});
    ConvertRun run = f.Run({"tiles-to-map", f.File("tiles.bmp"), f.File("map.bmp")});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    run = f.Run({"map-to-tiles", f.File("map.bmp"), f.File("back.bmp")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Nothing was written to " + f.File("back.bmp") +
                           ": the game profile \"Game\" makes a tileset without pixels (TilesWidth 0)\n");
    EXPECT_FALSE(fs::exists(f.File("back.bmp")));
}

TEST(OutputFile, InputAndOutputTheSameFileIsAUsageError)
{
    Folder f;
    ASSERT_EQ(f.Run({"tiles-to-map", f.File("tiles.bmp"), f.File("map.bmp")}).exitCode, 0);
    fs::create_directory(f.dir.Path() / "sub");
    const std::vector<std::uint8_t> tiles = ReadBytes(f.File("tiles.bmp"));
    const std::vector<std::uint8_t> map = ReadBytes(f.File("map.bmp"));
    std::vector<std::vector<std::string>> cases = {
        {"tiles-to-map", f.File("tiles.bmp"), f.File("tiles.bmp")},
        {"tiles-to-map", f.File("tiles.bmp"), f.File("sub/../tiles.bmp")},
    };
    std::error_code noLink;  // a system without symbolic links for this user tests the rest
    fs::create_symlink(f.File("map.bmp"), f.File("link.bmp"), noLink);
    if (!noLink) {
        cases.push_back({"map-to-tiles", f.File("map.bmp"), f.File("link.bmp")});
        cases.push_back({"map-to-tiles", f.File("link.bmp"), f.File("sub/../map.bmp")});
    }
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ConvertRun run = f.Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("are the same file"), std::string::npos) << run.err;
    }
    EXPECT_EQ(ReadBytes(f.File("tiles.bmp")), tiles);
    EXPECT_EQ(ReadBytes(f.File("map.bmp")), map);
    // Two files alike in content are still two files.
    fs::copy_file(f.File("map.bmp"), f.File("copy.bmp"));
    EXPECT_EQ(f.Run({"map-to-tiles", f.File("map.bmp"), f.File("copy.bmp")}).exitCode, 0);
}

TEST(OutputFile, AnOutputThatIsAnInputOrAnotherOutputIsAUsageError)
{
    // Every file a command writes differs from every file it reads (the pictures, the
    // base, the settings file, the index table) and from the other outputs, however named.
    Folder f("TilesWidth=2\nTilesHeight=2\nIndexTable=1\nIndexSize=1\n");
    fs::create_directory(f.dir.Path() / "map");
    WriteBytes(f.File("map/index.tbl"), {0, 1, 2, 3});
    ASSERT_EQ(f.Run({"tiles-to-map", f.File("tiles.bmp"), f.File("map.bmp")}).exitCode, 0);
    fs::copy_file(f.File("tiles.bmp"), f.File("base.bmp"));
    std::error_code noHardLink;  // where the system has none, a copy (a file of its own) stands for it
    fs::create_hard_link(f.File("map.bmp"), f.File("hard.bmp"), noHardLink);
    if (noHardLink)
        fs::copy_file(f.File("map.bmp"), f.File("hard.bmp"));
    const std::string dot = f.dir.Path().string() + "/./";
    std::vector<std::vector<std::string>> cases = {
        {"map-to-tiles", f.File("map.bmp"), f.File("new.bmp"), "--report", f.File("map.bmp")},
        {"map-to-tiles", f.File("map.bmp"), f.File("new.bmp"), "--report", dot + "new.bmp"},
        {"map-to-tiles", f.File("map.bmp"), f.File("tiles.bmp"), "--report", f.File("tiles.bmp")},
        {"map-to-tiles", f.File("map.bmp"), f.File("new.bmp"), "--report", f.settings},
        {"map-to-tiles", f.File("map.bmp"), f.File("new.bmp"), "--base", f.File("base.bmp"), "--report",
         f.File("base.bmp")},
        {"map-to-tiles", f.File("map.bmp"), f.settings},
        {"map-to-tiles", f.File("map.bmp"), dot + "map/index.tbl"},
        {"map-to-tiles", f.File("map.bmp"), f.File("new.bmp"), "--report", f.File("map/index.tbl")},
        {"tiles-to-map", f.File("tiles.bmp"), f.settings},
        {"tiles-to-map", f.File("tiles.bmp"), f.File("map/index.tbl")},
    };
    const std::set<std::string> names = {"settings.ini", "tiles.bmp", "map.bmp", "base.bmp", "hard.bmp", "map"};
    const auto files = [&f] {
        std::vector<std::vector<std::uint8_t>> bytes;
        for (const char* name : {"settings.ini", "tiles.bmp", "map.bmp", "base.bmp", "map/index.tbl"})
            bytes.push_back(ReadBytes(f.File(name)));
        return bytes;
    };
    if (!noHardLink)
        cases.push_back({"map-to-tiles", f.File("map.bmp"), f.File("new.bmp"), "--report", f.File("hard.bmp")});
    const auto before = files();
    for (const auto& args : cases) {
        SCOPED_TRACE(testing::PrintToString(args));
        const ConvertRun run = f.Run(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find("are the same file"), std::string::npos) << run.err;
        EXPECT_EQ(files(), before);
        std::set<std::string> now;
        for (const auto& entry : fs::directory_iterator(f.dir.Path()))
            now.insert(entry.path().filename().string());
        EXPECT_EQ(now, names);
    }
    // The tileset written over its own base is what --base is for.
    EXPECT_EQ(f.Run({"map-to-tiles", f.File("map.bmp"), f.File("base.bmp"), "--base", f.File("base.bmp")}).exitCode, 0);
}

TEST(OutputFile, AReportThatCannotBeWrittenFailsBeforeTheTilesetIsReplaced)
{
    Folder f;
    ASSERT_EQ(f.Run({"tiles-to-map", f.File("tiles.bmp"), f.File("map.bmp")}).exitCode, 0);
    fs::copy_file(f.File("tiles.bmp"), f.File("out.bmp"));
    const std::string oldTileset = ReadText(f.File("out.bmp"));
    fs::create_directory(f.dir.Path() / "folder.csv");
    const struct {
        std::string report;
        std::string cause;
    } cases[] = {{f.File("no folder/report.csv"), "the folder does not exist"},
                 {f.File("folder.csv"), "it is a folder"}};
    for (const auto& c : cases) {
        const ConvertRun run = f.Run({"map-to-tiles", f.File("map.bmp"), f.File("out.bmp"), "--report", c.report});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Cannot create file " + c.report + ".\n" + c.cause + "\n");
        EXPECT_EQ(ReadText(f.File("out.bmp")), oldTileset);
    }
}

#ifndef _WIN32
TEST(OutputFile, ABaseThatIsTheOutputByAnotherNameKeepsAnUnchangedTilesetUntouched)
{
    // An unedited map over its own tileset leaves the file as it is, whether the base is
    // named as the output is or by another path to it.
    Folder f;
    ASSERT_EQ(f.Run({"tiles-to-map", f.File("tiles.bmp"), f.File("map.bmp")}).exitCode, 0);
    const auto inode = [&f] {
        struct stat status {};
        stat(f.File("tiles.bmp").c_str(), &status);
        return status.st_ino;
    };
    const auto before = inode();
    for (const std::string& base : {f.File("tiles.bmp"), f.dir.Path().string() + "/./tiles.bmp"}) {
        SCOPED_TRACE(base);
        const ConvertRun run = f.Run({"map-to-tiles", f.File("map.bmp"), f.File("tiles.bmp"), "--base", base});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(inode(), before);
    }
}
#endif

#ifndef _WIN32
TEST(OutputFile, OutOfMemoryReadsTheSameFromEveryCommand)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit here allows";
#endif
    // A BMP of 8192 x 8192 pixels at 32 bits whose pixels are a hole in a sparse file:
    // its 256 MB of pixels cannot be had under a 128 MB address-space limit.
    Folder f;
    const std::uint32_t side = 8192;
    SaveRaster(NewRaster(1, 1, 32), f.File("huge.bmp"));
    std::vector<std::uint8_t> bytes = ReadBytes(f.File("huge.bmp"));
    const auto put = [&bytes](std::size_t at, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const std::uint32_t offset = bytes[10] | bytes[11] << 8;
    const std::uint32_t pixels = side * side * 4;
    put(2, offset + pixels);
    put(18, side);
    put(22, side);
    put(34, pixels);
    bytes.resize(offset);
    WriteBytes(f.File("huge.bmp"), bytes);
    fs::resize_file(f.File("huge.bmp"), std::uintmax_t{offset} + pixels);

    const std::string limited = f.File("limited.sh");
    WriteText(limited, "#!/bin/sh\nulimit -v 131072 || exit 99\nexec '" TESSELVAR_CONVERT_EXE "' \"$@\"\n");
    fs::permissions(limited, fs::perms::owner_all);
    // The tileset read whole, and the base tileset of map-to-tiles (the map itself streams).
    const std::vector<std::vector<std::string>> commands{
        {"tiles-to-map", f.File("huge.bmp"), f.File("out.bmp")},
        {"map-to-tiles", f.File("tiles.bmp"), f.File("out.bmp"), "--base", f.File("huge.bmp")},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        std::vector<std::string> args{"--settings", f.settings};
        args.insert(args.end(), command.begin(), command.end());
        const ConvertRun run = RunConvert(args, limited);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Out of memory.\n");
        EXPECT_FALSE(fs::exists(f.File("out.bmp")));
    }
}

// A map of 8192 x 8192 pixels at 32 bits (256 MB) converts both ways under a
// 128 MB address-space limit: the map is written and read a band at a time.
TEST(OutputFile, AMapLargerThanTheMemoryLimitConverts)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit here allows";
#endif
    Folder f("TilesWidth=16\nTilesHeight=16\nIndexTable=0\n");
    WriteText(f.settings, "[Games]\nGame=" + f.dir.Path().string() +
                              "\n[Game]\nTileSize=32\nMapWidth=256\nMapHeight=256\nTilesWidth=16\nTilesHeight=16\n"
                              "IndexTable=0\n");
    SaveRaster(NewRaster(16 * 32, 16 * 32, 32), f.File("tiles.bmp"));
    const std::string limited = f.File("limited.sh");
    WriteText(limited, "#!/bin/sh\nulimit -v 131072 || exit 99\nexec '" TESSELVAR_CONVERT_EXE "' \"$@\"\n");
    fs::permissions(limited, fs::perms::owner_all);
    const std::string cause = "Error! 65280 map cells went past the last tile of the tileset\n";
    ConvertRun run =
        RunConvert({"--settings", f.settings, "tiles-to-map", f.File("tiles.bmp"), f.File("map.bmp")}, limited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, cause);
    EXPECT_EQ(fs::file_size(f.File("map.bmp")), std::uintmax_t{8192} * 8192 * 4 + 54);
    run = RunConvert({"--settings", f.settings, "map-to-tiles", "--no-base", f.File("map.bmp"), f.File("out.bmp")},
                     limited);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, cause);
    EXPECT_EQ(ReadBytes(f.File("out.bmp")).size(), std::size_t{16} * 32 * 16 * 32 + 54 + 1024);
}
#endif

}  // namespace
