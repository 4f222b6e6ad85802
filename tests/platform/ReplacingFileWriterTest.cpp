// Saving through the replacing writer: links, names, modes, two writers, signals,
// and the fall-back to writing in place. Each case runs with unnamed temporary
// files (where the file system has them) and with named ones.
#include "platform/Bmp.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Picture.h"
#include "platform/SystemCauses.h"
#include "support/ChildProcess.h"
#include "support/Permissions.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

namespace fs = std::filesystem;

namespace tesselvar {
namespace {

#ifndef _WIN32

using test::ReadText;
using test::TempDir;
using test::WriteText;

// The names in a folder.
std::set<std::string> Names(const fs::path& folder)
{
    // Hidden names are listed too, and the tests compare the whole set, so a temporary file left
    // under any name makes them fail.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Runs the calls in the order the writer needs, Open, Write, Commit, and returns the name of the
// first step that failed. A failed Commit gives "replace" when the old file could not be replaced
// and "commit" otherwise.
std::string Save(const std::string& target, const std::string& text)
{
    ReplacingFileWriter writer(target);
    if (!writer.Open())
        return "open";
    if (!writer.Write(text.data(), text.size()))
        return "write";
    if (!writer.Commit())
        return writer.ReplaceFailed() ? "replace" : "commit";
    return "ok";
}

Raster Filled(std::int32_t width, std::int32_t height, std::uint8_t value)
{
    Raster r = NewRaster(width, height, 24);
    std::fill(r.Pixels.begin(), r.Pixels.end(), value);
    return r;
}

// Every test runs once with each kind of temporary file.
class SaveTest : public testing::TestWithParam<bool> {
protected:
    // The setting is static and outlives the test, so TearDown turns unnamed files on again
    // whichever way the test ran; otherwise later tests would start with the last choice.
    void SetUp() override { ReplacingFileWriter::UseUnnamedTemporaryFiles(GetParam()); }
    void TearDown() override { ReplacingFileWriter::UseUnnamedTemporaryFiles(true); }
    TempDir dir;
};

INSTANTIATE_TEST_SUITE_P(Temporaries, SaveTest, testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Unnamed" : "Named"; });

TEST_P(SaveTest, LinksAtTheOldTemporaryNameAreLeftAlone)
{
    // Whatever stands at the name the temporary file once had: a symbolic link, a
    // hard link or a plain file, it and the file it reaches keep their bytes.
    enum class Kind { Symbolic, Hard, Plain };
    for (const Kind kind : {Kind::Symbolic, Kind::Hard, Kind::Plain}) {
        TempDir folder;
        const std::string target = folder.File("map.bmp");
        const std::string victim = folder.File("diary.txt");
        const std::string oldName = target + ".tesselvar-new";
        WriteText(victim, "the user's own file");
        if (kind == Kind::Symbolic)
            fs::create_symlink(victim, oldName);
        else if (kind == Kind::Hard)
            fs::create_hard_link(victim, oldName);
        else
            WriteText(oldName, "unrelated");
        WriteText(target, "old picture");
        EXPECT_EQ(Save(target, "new picture"), "ok");
        EXPECT_EQ(ReadText(target), "new picture");
        EXPECT_EQ(ReadText(victim), "the user's own file");
        // Reading follows a symbolic link, so the first two kinds show the victim's text. The type
        // check below is still needed: a link replaced by a plain copy would read the same.
        EXPECT_EQ(ReadText(oldName), kind == Kind::Plain ? "unrelated" : "the user's own file");
        EXPECT_EQ(fs::is_symlink(oldName), kind == Kind::Symbolic);
        EXPECT_EQ(Names(folder.Path()), (std::set<std::string>{"map.bmp", "diary.txt", "map.bmp.tesselvar-new"}));
    }
}

TEST_P(SaveTest, AHardLinkedTargetIsReplacedAndItsOtherNameKeepsTheOldFile)
{
    const std::string target = dir.File("tiles.bmp");
    WriteText(target, "old");
    // Both names now reach one file. Renaming a new file over the target moves only that name;
    // writing in place would change backup.bmp as well.
    fs::create_hard_link(target, dir.File("backup.bmp"));
    EXPECT_EQ(Save(target, "new"), "ok");
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(ReadText(dir.File("backup.bmp")), "old");
}

TEST_P(SaveTest, ASymbolicLinkIsFollowedAndStays)
{
    // A modder's tiles.bmp linked into the game folder, through one or two links,
    // relative or absolute, and a link whose file is still to be made.
    fs::create_directories(dir.Path() / "game" / "gfx");
    fs::create_directories(dir.Path() / "work");
    const std::string linked = dir.File("game/gfx/tiles.bmp");
    // A relative link is resolved from the folder the link is in, so ../game/gfx is reached from
    // work. In the dangling case the save must create the file at the far end, not put a plain
    // file where the link stands.
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
        bool linkedExists;
    } const cases[] = {
        {"relative", {{"work/tiles.bmp", "../game/gfx/tiles.bmp"}}, true},
        {"absolute", {{"work/tiles.bmp", linked}}, true},
        {"two links", {{"work/tiles.bmp", "middle.bmp"}, {"work/middle.bmp", "../game/gfx/tiles.bmp"}}, true},
        {"dangling", {{"work/tiles.bmp", "../game/gfx/tiles.bmp"}}, false},
    };
    for (const Case& c : cases) {
        // The previous case leaves its file and links behind. Removing a link does not touch what
        // it points to, so the linked file is removed separately, and the dangling case really
        // starts without it.
        fs::remove(linked);
        for (const auto& link : c.links)
            fs::remove(dir.Path() / link.first);
        if (c.linkedExists)
            WriteText(linked, "game's old tiles");
        for (const auto& link : c.links)
            fs::create_symlink(link.second, dir.Path() / link.first);
        EXPECT_EQ(Save(dir.File("work/tiles.bmp"), "edited tiles"), "ok") << c.name;
        EXPECT_EQ(ReadText(linked), "edited tiles") << c.name;
        for (const auto& link : c.links) {
            // read_symlink throws on anything but a link, so this check has to stop the test
            // first.
            ASSERT_TRUE(fs::is_symlink(dir.Path() / link.first)) << c.name;
            EXPECT_EQ(fs::read_symlink(dir.Path() / link.first).string(), link.second) << c.name;
        }
        EXPECT_EQ(Names(dir.Path() / "game" / "gfx"), std::set<std::string>{"tiles.bmp"}) << c.name;
    }
}

TEST_P(SaveTest, NamesUpToTheFileSystemLimitSave)
{
    // A suffix of 14 characters such as .tesselvar-new brings a name of 241 to exactly 255, the
    // usual limit, and one of 242 over it; a name of 255 has room for nothing. The temporary name
    // of a long target therefore cannot be that name with something added.
    for (const std::size_t length : {241, 242, 250, 255}) {
        const std::string name = std::string(length - 4, 'n') + ".bmp";
        const std::string target = dir.File(name);
        const Raster r = Filled(3, 2, static_cast<std::uint8_t>(length));
        Picture(std::make_shared<Raster>(r)).SaveToFile(target);
        EXPECT_EQ(ReadBmpFile(target).Pixels, r.Pixels) << length;
        WriteText(target, "old");
        Picture(std::make_shared<Raster>(r)).SaveToFile(target);  // over an existing file too
        EXPECT_EQ(ReadBmpFile(target).Pixels, r.Pixels) << length;
        fs::remove(target);
    }
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_P(SaveTest, TheReplacedFileKeepsItsModeOwnerAndGroup)
{
    for (const fs::perms mode : {fs::perms(0640), fs::perms(0600), fs::perms(0755), fs::perms(0604)}) {
        const std::string target = dir.File("map.bmp");
        WriteText(target, "old");
        fs::permissions(target, mode);
        EXPECT_EQ(Save(target, "new"), "ok");
        EXPECT_EQ(fs::status(target).permissions(), mode) << std::oct << static_cast<int>(mode);
    }
    if (geteuid() == 0) {
        const std::string target = dir.File("theirs.bmp");
        WriteText(target, "old");
        ASSERT_EQ(chown(target.c_str(), 1234, 5678), 0);
        EXPECT_EQ(Save(target, "new"), "ok");
        struct stat status {};
        ASSERT_EQ(stat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, 1234u);
        EXPECT_EQ(status.st_gid, 5678u);
    }
    // A new file gets the usual mode of a new file.
    const mode_t mask = umask(022);
    // The mask can be read only by setting it, so it is put back at once. With a mask of 022 the
    // new file must have 0644, even if a temporary file was made with tighter bits.
    umask(mask);
    EXPECT_EQ(Save(dir.File("new.bmp"), "new"), "ok");
    EXPECT_EQ(static_cast<mode_t>(fs::status(dir.File("new.bmp")).permissions()), 0666 & ~mask);
}

#ifdef __linux__
TEST_P(SaveTest, TheReplacedFileKeepsItsAccessControlListAndAttributes)
{
    // user::rw-, user:1234:rw-, group::r--, mask::rw-, other::---, as setfacl writes it.
    const auto entry = [](std::uint16_t tag, std::uint16_t permissions, std::uint32_t id) {
        // One entry takes 8 bytes: tag, permissions and id, copied as the machine holds them. With
        // the 4-byte version in front, the five entries make 4 + 5 * 8 = 44 bytes.
        std::string bytes(8, '\0');
        std::memcpy(&bytes[0], &tag, 2);
        std::memcpy(&bytes[2], &permissions, 2);
        std::memcpy(&bytes[4], &id, 4);
        return bytes;
    };
    const std::uint32_t version = 2, none = 0xFFFFFFFF;
    std::string acl(reinterpret_cast<const char*>(&version), 4);
    acl += entry(0x01, 6, none) + entry(0x02, 6, 1234) + entry(0x04, 4, none) + entry(0x10, 6, none) +
           entry(0x20, 0, none);
    const std::string target = dir.File("tiles.bmp");
    WriteText(target, "old");
    if (setxattr(target.c_str(), "user.origin", "painted", 7, 0) != 0 ||
        setxattr(target.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        GTEST_SKIP() << "the file system here holds no extended attributes or access control lists";
    const auto attribute = [&target](const char* name) {
        std::string value(256, '\0');
        const ssize_t size = getxattr(target.c_str(), name, value.data(), value.size());
        // A failed read gives an empty string, so an attribute lost in the save fails the
        // comparison below.
        value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
        return value;
    };
    EXPECT_EQ(Save(target, "new"), "ok");
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(attribute("user.origin"), "painted");
    EXPECT_EQ(attribute("system.posix_acl_access"), acl);
    // With a list present, the group bits of the mode show the mask and not the group entry: user
    // 6, mask 6 and other 0 make 0660, though the group itself may only read.
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0660));
}
#endif

TEST_P(SaveTest, TwoWritersOfOneTargetEachSucceedAndOneWholePictureStays)
{
    const std::string target = dir.File("map.bmp");
    // Both pictures have 4,500,000 pixel bytes (1500 * 3 * 1000 and 1000 * 3 * 1500), so a mixture
    // would not show in the length. Their bytes differ everywhere, so comparing the pixels finds
    // it.
    const Raster a = Filled(1500, 1000, 0x11);
    const Raster b = Filled(1000, 1500, 0x22);
    for (int round = 0; round < 3; ++round) {
        std::string errorA, errorB;
        // An exception leaving a thread's function ends the whole program, so the message is
        // carried out in a string. Each thread has its own, read only after join.
        const auto save = [&target](const Raster& r, std::string& error) {
            try {
                WriteBmpFile(r, target);
            } catch (const Error& e) {
                error = e.what();
            }
        };
        std::thread first(save, std::cref(a), std::ref(errorA));
        std::thread second(save, std::cref(b), std::ref(errorB));
        first.join();
        second.join();
        EXPECT_EQ(errorA, "");
        EXPECT_EQ(errorB, "");
        const Raster stored = ReadBmpFile(target);
        EXPECT_TRUE((stored.Width == a.Width && stored.Pixels == a.Pixels) ||
                    (stored.Width == b.Width && stored.Pixels == b.Pixels));
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"map.bmp"});
    }
}

TEST_P(SaveTest, AFileThatCannotBeMadeKeepsTheSystemsCause)
{
    fs::create_symlink("loop-b", dir.Path() / "loop-a");
    fs::create_symlink("loop-a", dir.Path() / "loop-b");
    fs::create_directory(dir.Path() / "folder.bmp");
    const struct {
        std::string target;
        int error;
        const char* cause;
    } cases[] = {
        {dir.File("loop-a"), ELOOP, "the symbolic links form a loop, or go too deep"},
        {dir.File("folder.bmp"), EISDIR, "it is a folder"},
        {dir.File("no folder/map.bmp"), ENOENT, "the folder does not exist"},
    };
    for (const auto& c : cases) {
        ReplacingFileWriter writer(c.target);
        EXPECT_FALSE(writer.Open()) << c.target;
        // The error number must still be there after Open has returned, since SystemCause words
        // the message from it.
        EXPECT_EQ(writer.SystemError(), c.error) << c.target;
        EXPECT_EQ(SystemCause(writer.SystemError()), c.cause);
    }
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"loop-a", "loop-b", "folder.bmp"}));
}

TEST_P(SaveTest, AFailedReplacementIsCannotCreateFileAndLeavesNothing)
{
    const std::string target = dir.File("map.bmp");
    WriteText(target, "old");
    ReplacingFileWriter writer(target);
    // Open and Write come before the target changes, so the failure is left to Commit: a file
    // cannot be renamed over a folder.
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Write("new", 3));
    // Another program puts a folder with a file in it where the target was.
    fs::remove(target);
    fs::create_directory(target);
    WriteText(dir.File("map.bmp/inside"), "x");
    EXPECT_FALSE(writer.Commit());
    EXPECT_TRUE(writer.ReplaceFailed());
    // The writer is still alive here, so the temporary file must have been removed by Commit
    // itself and not by the destructor.
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"map.bmp"});
    EXPECT_EQ(ReadText(dir.File("map.bmp/inside")), "x");
}

TEST_P(SaveTest, WithoutAWritableFolderTheTargetIsWrittenInPlace)
{
    test::PermissionsBind bind;
    if (!bind.Binding())
        GTEST_SKIP() << "permission bits cannot be made to bind here";
    fs::create_directory(dir.Path() / "locked");
    const std::string target = dir.File("locked/map.bmp");
    // The old text is longer than the new one on purpose: if the file were not cut to 3 bytes, the
    // rest of it would still be there.
    WriteText(target, std::string(1000, 'o'));
    fs::permissions(target, fs::perms(0640));
    // With 0555 no name can be added to or removed from the folder, while the file's own 0640
    // still lets its owner write it.
    fs::permissions(dir.Path() / "locked", fs::perms(0555));
    const auto inode = [](const std::string& name) {
        struct stat status {};
        stat(name.c_str(), &status);
        return status.st_ino;
    };
    const auto before = inode(target);
    ReplacingFileWriter writer(target);
    ASSERT_TRUE(writer.Open());
    EXPECT_TRUE(writer.InPlace());
    ASSERT_TRUE(writer.Write("new", 3));
    ASSERT_TRUE(writer.Commit());
    EXPECT_EQ(ReadText(target), "new");
    EXPECT_EQ(inode(target), before);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0640));
    EXPECT_EQ(Names(dir.Path() / "locked"), std::set<std::string>{"map.bmp"});
    // A new file cannot be made there at all.
    try {
        Picture(std::make_shared<Raster>(Filled(2, 2, 1))).SaveToFile(dir.File("locked/other.bmp"));
        ADD_FAILURE() << "saved in a folder that cannot be written";
    } catch (const Error& e) {
        EXPECT_EQ(e.what(), "Cannot create file " + dir.File("locked/other.bmp"));
    }
}

// A replaced file gets another inode and a file written in place keeps its own, so the numbers
// from before and after a save tell the two apart.
ino_t Inode(const std::string& name)
{
    struct stat status {};
    stat(name.c_str(), &status);
    return status.st_ino;
}

// Fills the file system of folder to the last byte.
void FillUp(const std::string& folder)
{
    std::FILE* filler = std::fopen((folder + "/filler").c_str(), "wb");
    if (!filler)
        return;
    const std::vector<char> block(512, 'f');
    // Flushing after each small block hands it to the system at once, so a full disk stops the
    // loop here instead of showing up later.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
    }
    std::fclose(filler);
}

TEST_P(SaveTest, AnInPlaceWriteThatCannotBeDoneLeavesTheOldFileWhole)
{
    // Written in place (a folder the user cannot write), the new content does not
    // fit: the save fails with the cause, and the old file keeps every byte.
    enum class Limit { FileSize, FullDisk };
    struct Case {
        const char* name;
        Limit limit;
        int error;
    } const cases[] = {{"file size limit", Limit::FileSize, EFBIG}, {"full disk", Limit::FullDisk, ENOSPC}};
    for (const Case& c : cases) {
        if (c.limit == Limit::FullDisk && !test::PrivateMountsWork()) {
            std::fprintf(stderr, "no private tmpfs mounts here: the full-disk case is not run\n");
            continue;
        }
        TempDir folder;
        const std::string locked = folder.File("locked");
        fs::create_directory(locked);
        const std::string target = folder.File("locked/settings.ini");
        const std::string old(8000, 'o');
        const bool unnamed = GetParam();
        // The mount and the size limit stay in the child, where they cannot disturb other tests.
        // Its exit code tells the parent which step went wrong, and 0 means that the old text is
        // whole.
        const int status = test::RunInChild([&]() -> int {
            ReplacingFileWriter::UseUnnamedTemporaryFiles(unnamed);
            // The mount comes first, since it hides whatever the folder held. The old file is
            // written before the disk is filled or the limit set, and the folder is locked last,
            // as FillUp has to make a file in it.
            if (c.limit == Limit::FullDisk && !test::MountPrivateTmpfs(locked, "size=64k"))
                return 10;
            WriteText(target, old);
            if (c.limit == Limit::FullDisk) {
                FillUp(locked);
            } else {
                // The old 8000 bytes are under the limit and the new 40000 over it. Left alone,
                // the signal would end the child during the write, so reaching the EFBIG check
                // shows that the writer kept it from doing so.
                const rlimit limit{20000, 20000};  // SIGXFSZ as the system sets it: ending the program
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            fs::permissions(locked, fs::perms(0555));
            test::PermissionsBind bind;
            if (!bind.Binding())
                return 11;
            ReplacingFileWriter writer(target);
            if (!writer.Open() || !writer.InPlace())
                return 12;
            const std::string text(40000, 'n');
            if (writer.Write(text.data(), text.size()) && writer.Commit())
                return 13;
            if (writer.SystemError() != c.error)
                return 14;
            return ReadText(target) == old ? 0 : 15;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << ", status " << status;
        // Without write permission on the folder, an ordinary user could not delete the file in
        // it.
        fs::permissions(locked, fs::perms(0755));
    }
}

TEST_P(SaveTest, AFileThatCanBeWrittenButNotReplacedIsWrittenInPlace)
{
    // Another user's file in a shared folder with the sticky bit: the user may write
    // it but not rename over it.
    if (geteuid() != 0)
        GTEST_SKIP() << "files of other users cannot be made here";
    const std::string shared = dir.File("shared");
    fs::create_directory(shared);
    const std::string target = dir.File("shared/map.bmp");
    WriteText(target, "the old picture, longer than the new one");
    // In a sticky folder a name can be replaced by the owner of the file or of the folder, here
    // 1235 and 1234, or by a privileged user. Others can still add files and, through 0666, write
    // this one, so only the replacement is refused.
    ASSERT_EQ(chown(shared.c_str(), 1234, 1234), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(chown(target.c_str(), 1235, 1235), 0);
    ASSERT_EQ(chmod(target.c_str(), 0666), 0);
    const ino_t before = Inode(target);
    test::PermissionsBind bind;
    if (!bind.Binding())
        GTEST_SKIP() << "permission bits cannot be made to bind here";
    EXPECT_EQ(Save(target, "the new picture"), "ok");
    EXPECT_EQ(ReadText(target), "the new picture");
    EXPECT_EQ(Inode(target), before);
    EXPECT_EQ(Names(shared), std::set<std::string>{"map.bmp"});
}

TEST_P(SaveTest, AFileMountedInPlaceIsWrittenInPlace)
{
    // A file bind-mounted over another cannot be renamed over (EBUSY), but it can be written.
    if (!test::PrivateMountsWork())
        GTEST_SKIP() << "no private mounts here";
    const std::string shown = dir.File("shown.bmp");
    const std::string real = dir.File("real.bmp");
    WriteText(shown, "what was there before the mount");
    WriteText(real, "the old picture, longer than the new one");
    const bool unnamed = GetParam();
    // The mount exists only for the child, where shown.bmp reaches the file real.bmp. Afterwards
    // the parent finds the new text under real.bmp and the untouched old file under shown.bmp.
    const int status = test::RunInChild([&]() -> int {
        ReplacingFileWriter::UseUnnamedTemporaryFiles(unnamed);
        if (!test::BindPrivately(real, shown))
            return 10;
        if (Save(shown, "the new picture") != "ok")
            return 11;
        return ReadText(shown) == "the new picture" ? 0 : 12;
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_EQ(ReadText(real), "the new picture");
    EXPECT_EQ(ReadText(shown), "what was there before the mount");
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"shown.bmp", "real.bmp"}));
}

// Saves a big picture over and over in a child process and ends it by the signal
// while a save runs; no file but the target may be left.
void KillDuringSave(const TempDir& dir, int signal, bool unnamed)
{
    const std::string target = dir.File("big.bmp");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFileWriter::UseUnnamedTemporaryFiles(unnamed);
        const Raster r = Filled(4000, 3000, 0x5A);  // 36 MB
        for (;;) {
            try {
                WriteBmpFile(r, target);
            } catch (...) {
                // The child ends by _exit or by a signal and does not return, or it would run the
                // rest of the test program a second time. Code 3 marks a failed save, which the
                // parent can tell from death by the signal.
                _exit(3);
            }
        }
    }
    // Wait until a save has been done and the next one runs.
    const auto start = std::chrono::steady_clock::now();
    // The target appears when the first save is complete, so from then on big.bmp must be there
    // whatever moment the signal hits. The wait gives up after 60 seconds.
    while (!fs::exists(target) && std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // An unnamed file does not show in the folder, so only the named kind is looked for, at most
    // 200 times with 2 ms between. The 7 ms pause afterwards makes it likely that the signal falls
    // in the middle of the writing; if it falls between two saves, the checks still hold.
    for (int i = 0; i < 200 && !unnamed; ++i) {
        const auto names = Names(dir.Path());
        if (names.size() > 1)
            break;  // the named temporary file is there: a save is under way
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(7));
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    // The child must die of this very signal. A handler that cleaned up and then exited normally
    // would hide the cause from the parent, and fail here.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"big.bmp"});
}

TEST_P(SaveTest, SignalsDuringASaveLeaveNoTemporaryFile)
{
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        TempDir folder;
        KillDuringSave(folder, signal, GetParam());
    }
}

TEST(SaveKill, EverySignalThatEndsTheProgramRemovesTheNamedTemporaryFile)
{
    for (const int signal : {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGRTMIN + 3}) {
        SCOPED_TRACE(signal);
        TempDir folder;
        rlimit core{};
        getrlimit(RLIMIT_CORE, &core);
        // Only the soft limit goes to 0, since a lowered hard limit could not be raised again
        // without privileges. The child inherits it at the fork, and the old limit is put back
        // after each signal.
        const rlimit noCore{0, core.rlim_max};  // SIGQUIT and SIGXCPU would leave a core dump
        setrlimit(RLIMIT_CORE, &noCore);
        KillDuringSave(folder, signal, false);
        setrlimit(RLIMIT_CORE, &core);
    }
}

TEST(SaveKill, KillingDuringASaveLeavesNoUnnamedTemporaryFile)
{
    // SIGKILL cannot be caught, so no handler can clean up. An unnamed file needs none, because
    // the system frees it when its last descriptor closes; that is why named files are not tried
    // here.
    for (int round = 0; round < 3; ++round) {
        TempDir folder;
        KillDuringSave(folder, SIGKILL, true);
    }
}

TEST(SaveKill, ASignalThatWasIgnoredStaysIgnored)
{
    // A program started with SIGHUP ignored (nohup) goes on saving through it.
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal is ignored before the first save, because the writer has to find that state
        // and keep it. If a save left a handler that ends the program, or the default action, the
        // raise would kill the child and b.bmp would be missing.
        signal(SIGHUP, SIG_IGN);
        ReplacingFileWriter::UseUnnamedTemporaryFiles(false);
        const Raster r = Filled(2000, 1000, 1);
        WriteBmpFile(r, dir.File("a.bmp"));
        raise(SIGHUP);
        WriteBmpFile(r, dir.File("b.bmp"));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"a.bmp", "b.bmp"}));
}

#endif

}  // namespace
}  // namespace tesselvar
