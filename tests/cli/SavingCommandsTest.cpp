// What tesselvar-convert leaves on disk when its saves meet links, long names,
// a second run at the same output, signals and settings files it cannot read.
#include "ConvertRun.h"
#include "conversion/ConversionFixtures.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

namespace fs = std::filesystem;
using namespace tesselvar;
using namespace tesselvar::test;

namespace {

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// A sequential profile whose map picture is big (3200 x 3200 pixels at 24 bits,
// 30 MB), and two tilesets that make different maps of it.
struct BigMap {
    TempDir dir;
    std::string settings = dir.File("settings.ini");
    BigMap()
    {
        constexpr std::int32_t tile = 32, cells = 100;
        WriteText(settings, SettingsText("\r\n")
                                .Game("Big", "",
                                      GameProfile({.TileSize = tile,
                                                   .MapWidth = cells,
                                                   .MapHeight = cells,
                                                   .TilesWidth = cells,
                                                   .TilesHeight = cells}))
                                .Text());
        Raster tiles = TilesetRaster(24, cells, cells, tile);
        SaveRaster(tiles, dir.File("a.bmp"));
        for (std::uint8_t& byte : tiles.Pixels)
            byte = static_cast<std::uint8_t>(~byte);
        SaveRaster(tiles, dir.File("b.bmp"));
    }
    std::vector<std::string> Args(const std::string& tiles, const std::string& out) const
    {
        return {"--settings", settings, "tiles-to-map", tiles, out};
    }
};

TEST(SavingCommands, RunsAtOneOutputEndWithOneWholePictureAndTruthfulStatuses)
{
    BigMap big;
    ASSERT_EQ(RunConvert(big.Args(big.dir.File("a.bmp"), big.dir.File("map-a.bmp"))).exitCode, 0);
    ASSERT_EQ(RunConvert(big.Args(big.dir.File("b.bmp"), big.dir.File("map-b.bmp"))).exitCode, 0);
    const auto a = ReadBytes(big.dir.File("map-a.bmp"));
    const auto b = ReadBytes(big.dir.File("map-b.bmp"));
    const std::string out = big.dir.File("map.bmp");
    // One run of each picture at once, a check of the wiring: the saves' races themselves
    // are the platform tests' (ReplacingFileWriterTest).
    ConvertRun runs[2];
    std::thread other([&] { runs[1] = RunConvert(big.Args(big.dir.File("b.bmp"), out)); });
    runs[0] = RunConvert(big.Args(big.dir.File("a.bmp"), out));
    other.join();
    // Each run wrote its whole picture and put it in place: both succeed, and the
    // file holds the picture of the one that came last.
    for (const ConvertRun& run : runs)
        EXPECT_EQ(run.exitCode, 0) << run.err;
    const auto stored = ReadBytes(out);
    EXPECT_TRUE(stored == a || stored == b) << "a mix of both pictures";
    EXPECT_EQ(Names(big.dir.Path()),
              (std::set<std::string>{"settings.ini", "a.bmp", "b.bmp", "map-a.bmp", "map-b.bmp", "map.bmp"}));
}

#ifndef _WIN32

TEST(SavingCommands, ASignalDuringALargeSaveLeavesNoStrayFile)
{
    BigMap big;
    const std::string out = big.dir.File("map.bmp");
    const auto args = big.Args(big.dir.File("a.bmp"), out);
    // How long a run takes, to stop the next one half way.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(RunConvert(args).exitCode, 0);
    const auto whole = std::chrono::steady_clock::now() - start;
    fs::remove(out);
    // SIGTERM half way through a run, a check of the wiring: the other signals and
    // moments are the platform tests' (ReplacingFileWriterTest).
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::vector<char*> argv{const_cast<char*>(TESSELVAR_CONVERT_EXE)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(TESSELVAR_CONVERT_EXE, argv.data());
        _exit(127);
    }
    std::this_thread::sleep_for(std::chrono::duration_cast<std::chrono::microseconds>(whole / 2));
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    std::set<std::string> names = Names(big.dir.Path());
    names.erase("map.bmp");  // done before the signal came
    EXPECT_EQ(names, (std::set<std::string>{"settings.ini", "a.bmp", "b.bmp"}));
}

// A write that fails part-way (here at the file size limit of the process) is
// reported and leaves the old output as it was, with nothing beside it.
TEST(SavingCommands, AWriteFailingPartWayLeavesTheOldFile)
{
    BigMap big;
    ASSERT_EQ(RunConvert(big.Args(big.dir.File("b.bmp"), big.dir.File("map.bmp"))).exitCode, 0);
    ASSERT_EQ(RunConvert({"--settings", big.settings, "map-to-tiles", big.dir.File("map.bmp"), big.dir.File("c.bmp")})
                  .exitCode,
              0);
    struct Case {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {big.Args(big.dir.File("a.bmp"), big.dir.File("map.bmp")), big.dir.File("map.bmp")},
        {{"--settings", big.settings, "map-to-tiles", "--no-base", big.dir.File("map.bmp"), big.dir.File("c.bmp")},
         big.dir.File("c.bmp")},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> before = ReadBytes(c.output);
        const std::set<std::string> names = Names(big.dir.Path());
        TempDir capture;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{1 << 20, 1 << 20};
            setrlimit(RLIMIT_FSIZE, &limit);
            freopen(capture.File("err").c_str(), "w", stderr);
            std::vector<char*> argv{const_cast<char*>(TESSELVAR_CONVERT_EXE)};
            for (const std::string& arg : c.args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(TESSELVAR_CONVERT_EXE, argv.data());
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1) << c.args[3];
        EXPECT_NE(ReadText(capture.File("err")).find("Stream write error in file " + c.output), std::string::npos)
            << ReadText(capture.File("err"));
        EXPECT_EQ(ReadBytes(c.output), before) << c.args[3];
        EXPECT_EQ(Names(big.dir.Path()), names) << c.args[3];
    }
}

// Each way a save can fail says why in plain words below the program's message, and
// leaves the old output as it was: a file size limit (which by default would end the
// program by SIGXFSZ, without a word), a full disk, a read-only file system, a folder
// the user may not write.
TEST(SavingCommands, AFailedSaveSaysWhyAndLeavesTheOldFile)
{
    TempDir dir;
    const std::string settings = dir.File("settings.ini");
    // 64 x 64 cells of 4 pixels: a map of 256 x 256 pixels at 24 bits, 192 KiB.
    WriteText(
        settings,
        SettingsText("\r\n")
            .Game("G", "",
                  GameProfile({.TileSize = 4, .MapWidth = 64, .MapHeight = 64, .TilesWidth = 64, .TilesHeight = 64}))
            .Text());
    SaveRaster(TilesetRaster(24, 64, 64, 4), dir.File("tiles.bmp"));
    const std::string disk = dir.File("disk");
    fs::create_directory(disk);
    struct Case {
        const char* name;
        std::function<bool()> prepare;
        bool oldOutput;  // the output exists before the run
        const char* first;
        const char* cause;
        bool mounts;
    } const cases[] = {
        {"file size limit",
         [] {
             const rlimit limit{64 << 10, 64 << 10};
             return setrlimit(RLIMIT_FSIZE, &limit) == 0;
         },
         true, "Stream write error in file ", "a file size limit was reached", false},
        {"full disk", [&disk] { return MountPrivateTmpfs(disk, "size=128k"); }, false, "Stream write error in file ",
         "no space left on the device", true},
        {"read-only file system", [&disk] { return MountPrivateTmpfs(disk, "ro"); }, false, "Cannot create file ",
         "the file system is read-only", true},
        {"folder without write permission",
         [&disk] { return chmod(disk.c_str(), 0555) == 0 && DropPermissionOverrides(); }, false, "Cannot create file ",
         "permission denied", false},
    };
    const std::string out = dir.File("disk/map.bmp");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.mounts && !PrivateMountsWork()) {
            std::fprintf(stderr, "no private tmpfs mounts here: the %s case is not run\n", c.name);
            continue;
        }
        if (c.oldOutput)
            WriteText(out, "the old map");
        const std::set<std::string> names = Names(disk);
        const ConvertRun run =
            RunConvertPrepared(c.prepare, {"--settings", settings, "tiles-to-map", dir.File("tiles.bmp"), out});
        chmod(disk.c_str(), 0755);
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, c.first + out + ".\n" + c.cause + "\n");
        EXPECT_EQ(Names(disk), names);
        if (c.oldOutput) {
            EXPECT_EQ(ReadText(out), "the old map");
        }
        fs::remove(out);
    }
}

#endif

TEST(SavingCommands, OutputThroughLinksAndLongNames)
{
    TempDir dir;
    WriteText(dir.File("settings.ini"),
              SettingsText("\r\n")
                  .Game("G", "",
                        GameProfile({.TileSize = 4, .MapWidth = 2, .MapHeight = 2, .TilesWidth = 2, .TilesHeight = 2}))
                  .Text());
    SaveRaster(TilesetRaster(24, 2, 2, 4), dir.File("tiles.bmp"));
    fs::create_directories(dir.Path() / "game");
    WriteText(dir.File("game/map.bmp"), "old");
    fs::create_symlink("game/map.bmp", dir.Path() / "linked.bmp");
    const std::string longName = dir.File(std::string(246, 'n') + ".bmp");
    for (const std::string& out : {dir.File("linked.bmp"), longName}) {
        const auto run =
            RunConvert({"--settings", dir.File("settings.ini"), "tiles-to-map", dir.File("tiles.bmp"), out});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(LoadRaster(out).Width, 8);
    }
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "linked.bmp"));
    EXPECT_EQ(LoadRaster(dir.File("game/map.bmp")).Width, 8);
}

TEST(SavingCommands, AnUnreadableSettingsFileIsReportedWithItsName)
{
    TempDir dir;
    // Named on the command line: a folder where the file should be.
    fs::create_directory(dir.Path() / "folder.ini");
    for (const char* command : {"games", "tiles-to-map"}) {
        std::vector<std::string> args{"--settings", dir.File("folder.ini"), command};
        if (std::string(command) != "games")
            args.insert(args.end(), {dir.File("tiles.bmp"), dir.File("map.bmp")});
        const auto run = RunConvert(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "File access denied: " + dir.File("folder.ini") + ".\n");
    }
    // Beside the program.
    const fs::path program = dir.Path() / fs::path(TESSELVAR_CONVERT_EXE).filename();
    fs::copy_file(TESSELVAR_CONVERT_EXE, program);
    fs::create_directory(dir.Path() / "tesselvar.ini");
    const auto run = RunConvert({"games"}, program.string());
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "File access denied: " + dir.File("tesselvar.ini") + ".\n");
#ifndef _WIN32
    // A file without read permission, with the capabilities that let root read it anyway taken away.
    WriteText(dir.File("locked.ini"), "[Games]\r\nG=\r\n");
    fs::permissions(dir.File("locked.ini"), fs::perms::none);
    const bool root = geteuid() == 0;
    if (root && std::system("setpriv --version >/dev/null 2>&1") != 0) {
        std::fprintf(stderr, "setpriv not found: the mode 000 case is not run as root\n");
        return;
    }
    const std::string prefix = root ? "setpriv --inh-caps=-dac_override,-dac_read_search "
                                      "--bounding-set=-dac_override,-dac_read_search "
                                    : "";
    const std::string command = prefix + "'" + TESSELVAR_CONVERT_EXE + "' --settings '" + dir.File("locked.ini") +
                                "' games >'" + dir.File("out") + "' 2>'" + dir.File("err") + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(ReadText(dir.File("err")), "File access denied: " + dir.File("locked.ini") + ".\n");
#endif
}

}  // namespace
