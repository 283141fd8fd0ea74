/*
 * Tests reading and writing the fixed-size settings record file. WriteConfigFile writes
 * kSettingsSize bytes through a temporary that is then put in place, and leaves no temporary
 * behind. It keeps the file's mode, writes through symbolic links, and writes in place where the
 * directory takes no new file. ReadConfigFile needs at least a record's bytes and loads the first
 * of them. LoadSettingsFile reads the file named by a ConfigLocation, or writes fresh settings
 * when given /Init, and reports failures as lines of text. Two fixtures mount small file systems
 * to force failures, and they skip when mounting is not allowed.
 */
#include "app/ConfigFile.h"
#include "app/SettingsMerge.h"

#include "tests/core/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A file that cannot be opened yields an empty vector.
std::vector<char> fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string& path, const std::vector<char>& bytes)
{
    // The result of the write is not checked; the full-disk test relies on this to fill a small
    // file system.
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

SettingsRecord freshRecord()
{
    // Starts zeroed, then is filled with the settings a fresh configuration holds.
    SettingsRecord r {};
    WriteFreshSettings(r);
    return r;
}

TEST(ConfigFile, SaveThenReadGivesTheSameRecord)
{
    TempDir tmp;
    const std::string path = ConfigPath(tmp.dir());
    SettingsRecord saved = freshRecord();
    saved.LevelTop = -37;
    saved.SplashLine1.assign("Lab 3");
    ASSERT_TRUE(WriteConfigFile(path, saved));
    // The saved file is exactly one record long.
    EXPECT_EQ(fs::file_size(path), kSettingsSize);

    SettingsRecord loaded {};
    ASSERT_TRUE(ReadConfigFile(path, loaded));
    // Compared byte for byte, so every byte of the record must survive the round trip.
    EXPECT_EQ(0, std::memcmp(&saved, &loaded, kSettingsSize));
    EXPECT_TRUE(fs::is_empty(tmp.dir()) == false);
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir()), {}), 1) << "no temporary left";
}

TEST(ConfigFile, MissingOrShortFilesFail)
{
    TempDir tmp;
    const std::string path = ConfigPath(tmp.dir());
    SettingsRecord r {};
    EXPECT_FALSE(ReadConfigFile(path, r));
    // One byte short of a record fails, just as a missing file and a directory do.
    writeBytes(path, std::vector<char>(kSettingsSize - 1, 0));
    EXPECT_FALSE(ReadConfigFile(path, r));
    fs::create_directory(tmp.dir() + "dir");
    EXPECT_FALSE(ReadConfigFile(tmp.dir() + "dir", r));
}

TEST(ConfigFile, LongerFileLoadsItsFirstBytesAndIsExactAfterSave)
{
    TempDir tmp;
    const std::string path = ConfigPath(tmp.dir());
    ASSERT_TRUE(WriteConfigFile(path, freshRecord()));
    auto bytes = fileBytes(path);
    // 100 stray bytes after a valid record are ignored on reading, and the next save cuts the file
    // back to one record.
    bytes.resize(kSettingsSize + 100, 'x');
    writeBytes(path, bytes);

    SettingsRecord r {};
    ASSERT_TRUE(ReadConfigFile(path, r));
    // 640 is the fresh record's window width, which shows that the record's leading bytes were
    // loaded.
    EXPECT_EQ(r.WindowWidth, 640);
    ASSERT_TRUE(WriteConfigFile(path, r));
    EXPECT_EQ(fs::file_size(path), kSettingsSize);
}

TEST(ConfigFile, InitSwitchInAnyCaseAndPositionReplacesTheFile)
{
    // The switch is matched in any case and in any position after the program name. It overwrites
    // the old file with fresh settings, whose grid colour is 0x808080 and whose first splash line
    // is empty.
    for (const std::vector<std::string>& args : {std::vector<std::string> {"voxa32vw", "/init"},
             {"voxa32vw", "/:", "/INIT"}, {"voxa32vw", "/iNiT", "other"}}) {
        TempDir tmp;
        const std::string path = ConfigPath(tmp.dir());
        SettingsRecord old = freshRecord();
        old.GridColor = 0x123456;
        old.SplashLine1.assign("old");
        ASSERT_TRUE(WriteConfigFile(path, old));

        SettingsRecord r {};
        ASSERT_TRUE(LoadSettingsFile(args, {path, path}, r));
        EXPECT_EQ(r.GridColor, 0x808080u);
        EXPECT_EQ(r.SplashLine1.length, 0);
    }
}

TEST(ConfigFile, FindSwitchReturnsTheLastMatchingPosition)
{
    const std::vector<std::string> args {"prog", "/:", "x", "/INIT", "/init"};
    // With the switch spelled at positions 3 and 4, the last, 4, is returned. 0 means not found
    // and cannot clash with a match, because position 0, the program name, is never compared.
    EXPECT_EQ(FindSwitch(args, "/Init"), 4);
    EXPECT_EQ(FindSwitch(args, "/:"), 1);
    EXPECT_EQ(FindSwitch(args, "/nope"), 0);
    EXPECT_EQ(FindSwitch({"/Init"}, "/Init"), 0) << "the program name is not an argument";
}

// The start-up names the file that failed and why; where it read the site's
// file, also the user's copy it looked for first.
TEST(ConfigFile, FailedLoadSaysWhichFileWhereAndWhy)
{
    TempDir tmp;
    const std::string missing = tmp.dir() + "MISSING.CFG";
    const std::string folder = tmp.dir() + "folder";
    const std::string shortFile = tmp.dir() + "SHORT.CFG";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    std::ofstream(shortFile) << "short";
    struct Case {
        std::vector<std::string> args;
        ConfigLocation where;
        std::vector<std::string> problem;
    };
    // Each failure names the file and the reason; a short file says how many of the record's 6808
    // bytes it had. When the read path differs from the save path, a second line names the user's
    // copy that was looked for.
    const std::vector<Case> cases {
        {{"p"}, {missing, missing}, {missing + ": not found"}},
        {{"p"}, {folder, folder}, {folder + ": a directory, not a file"}},
        {{"p"}, {shortFile, shortFile}, {shortFile + ": only 5 of 6808 bytes"}},
        {{"p"}, {missing, tmp.dir() + "user.cfg"},
            {missing + ": not found", "(nor the user's copy " + tmp.dir() + "user.cfg)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where.readPath);
        SettingsRecord r {};
        EXPECT_EQ(LoadSettingsFile(c.args, c.where, r).problem, c.problem);
    }
    // "/Init" into a file that cannot be made: the directory is a file.
    const std::string underFile = shortFile + "/VOXA32VW.CFG";
    SettingsRecord r {};
    // /Init below a path whose parent is a regular file gives two lines: the path that could not
    // be written, then the system's text for ENOTDIR.
    const LoadOutcome init = LoadSettingsFile({"p", "/Init"}, {underFile, underFile}, r);
    ASSERT_EQ(init.problem.size(), 2u);
    EXPECT_EQ(init.problem[0], underFile + " cannot be written:");
    EXPECT_EQ(init.problem[1], std::strerror(ENOTDIR));
}

// Saves onto a small file system made for the test; needs the right to mount.
class ConfigFileOnTmpfs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Mounts a 24 KiB tmpfs over the temporary directory; without the right to mount, the test
        // is skipped and TearDown unmounts nothing.
        if (::mount("tmpfs", mountPoint_.c_str(), "tmpfs", 0, "size=24k") != 0)
            GTEST_SKIP() << "mounting a tmpfs is not allowed here";
        mounted_ = true;
        path_ = ConfigPath(mountPoint_ + "/");
        SettingsRecord old = freshRecord();
        old.LevelTop = 42;
        // Both failures must leave this file, with LevelTop 42, untouched byte for byte.
        ASSERT_TRUE(WriteConfigFile(path_, old));
        oldBytes_ = fileBytes(path_);
    }
    void TearDown() override
    {
        if (mounted_)
            ::umount2(mountPoint_.c_str(), MNT_DETACH);
    }
    void expectOldFileWhole()
    {
        EXPECT_EQ(fileBytes(path_), oldBytes_);
        SettingsRecord r {};
        ASSERT_TRUE(ReadConfigFile(path_, r));
        EXPECT_EQ(r.LevelTop, 42);
    }

    // tmp_ must stay declared before mountPoint_, whose initialiser reads it, because members are
    // built in declaration order.
    TempDir tmp_;
    std::string mountPoint_ = tmp_.dir();
    std::string path_;
    std::vector<char> oldBytes_;
    bool mounted_ = false;
};

TEST_F(ConfigFileOnTmpfs, FullDiskLeavesTheOldFileWhole)
{
    // 64 KiB of filler cannot fit in the 24 KiB file system, so the disk ends full and no room is
    // left for a new record.
    writeBytes(mountPoint_ + "/filler", std::vector<char>(64 * 1024, 'f')); // fills it up
    SettingsRecord changed = freshRecord();
    changed.LevelTop = 7;
    EXPECT_FALSE(WriteConfigFile(path_, changed));
    expectOldFileWhole();
}

TEST_F(ConfigFileOnTmpfs, ReadOnlyDirectoryLeavesTheOldFileWhole)
{
    // After the read-only remount, neither a new temporary nor an in-place write can succeed, and
    // the save must report EROFS.
    ASSERT_EQ(::mount(nullptr, mountPoint_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    SettingsRecord changed = freshRecord();
    changed.LevelTop = 7;
    EXPECT_EQ(WriteConfigFile(path_, changed).error, EROFS) << "the failure is told";
    expectOldFileWhole();
}

// A directory that takes no new file, holding a configuration the user may
// write: a read-only small file system with a writable file mounted on the
// configuration's name (root ignores the permission bits of a directory), or,
// for other users, a directory without write permission.
class ConfigFileInReadOnlyDirectory : public ::testing::Test
{
protected:
    // For a normal user the directory is made read and execute only, so no entry can be added
    // while the file itself stays writable. Root ignores those bits, so instead a tmpfs is mounted
    // on the directory and an empty file is made there as a mount target. The writable file is
    // then bind-mounted onto it, and the tmpfs is remounted read-only.
    void SetUp() override
    {
        dir_ = tmp_.dir() + "program/";
        fs::create_directory(dir_);
        path_ = ConfigPath(dir_);
        // Longer than a record, so that the in-place write must cut it.
        writeBytes(writable_, std::vector<char>(kSettingsSize + 100, 'o'));
        if (::geteuid() != 0) {
            writeBytes(path_, std::vector<char>(kSettingsSize + 100, 'o'));
            fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
            return;
        }
        if (::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=24k") != 0)
            GTEST_SKIP() << "mounting a tmpfs is not allowed here";
        // Each mount is recorded so that TearDown can undo them innermost first.
        mounted_.push_back(dir_);
        writeBytes(path_, {});
        ASSERT_EQ(::mount(writable_.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr), 0);
        mounted_.push_back(path_);
        ASSERT_EQ(::mount(nullptr, dir_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }
    void TearDown() override
    {
        for (auto it = mounted_.rbegin(); it != mounted_.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
        // Write permission is restored so that the temporary directory can be removed.
        fs::permissions(dir_, fs::perms::owner_all);
    }

    TempDir tmp_;
    std::string writable_ = tmp_.dir() + "writable";
    std::string dir_;
    std::string path_;
    std::vector<std::string> mounted_;
};

TEST_F(ConfigFileInReadOnlyDirectory, WritesTheFileInPlace)
{
    SettingsRecord changed = freshRecord();
    changed.LevelTop = 7;
    ASSERT_TRUE(WriteConfigFile(path_, changed));
    SettingsRecord r {};
    ASSERT_TRUE(ReadConfigFile(path_, r));
    EXPECT_EQ(r.LevelTop, 7);
    EXPECT_EQ(fs::file_size(path_), kSettingsSize);
    // The directory holds only the configuration: no temporary and no other file was made.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << "nothing else made";
}

TEST_F(ConfigFileInReadOnlyDirectory, TheViewersSaveGoesOnWithoutALockFile)
{
    const SettingsRecord start = freshRecord();
    SettingsRecord session = start;
    session.LevelTop = 7;
    // SaveSessionSettings gets the record as loaded and the session's record, and must save with
    // no extra file in the directory.
    ASSERT_TRUE(SaveSessionSettings(path_, start, session));
    SettingsRecord r {};
    ASSERT_TRUE(ReadConfigFile(path_, r));
    EXPECT_EQ(r.LevelTop, 7);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_), {}), 1) << "no lock file made";
}

TEST_F(ConfigFileInReadOnlyDirectory, AFileThatCannotBeWrittenEitherIsAFailureTold)
{
    // Root ignores mode bits, so as root the backing file is made read-only and its bind mount is
    // remounted read-only. Otherwise, making the configuration file read-only is enough.
    fs::permissions(::geteuid() == 0 ? writable_ : path_, fs::perms::owner_read);
    if (::geteuid() == 0) {
        ASSERT_EQ(
            ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    }
    const std::vector<char> before = fileBytes(path_);
    SettingsRecord changed = freshRecord();
    changed.LevelTop = 7;
    const SaveOutcome outcome = WriteConfigFile(path_, changed);
    EXPECT_FALSE(outcome);
    EXPECT_NE(outcome.error, 0);
    // The failed save must leave the file's bytes exactly as they were.
    EXPECT_EQ(fileBytes(path_), before);
}

TEST(ConfigFile, SaveRemovesOnlyItsOwnTemporaries)
{
    TempDir tmp;
    const std::string path = ConfigPath(tmp.dir());
    ASSERT_TRUE(WriteConfigFile(path, freshRecord()));
    // Names that resemble temporaries but lack the save's own prefix must survive; only the stale
    // file with the .VOXA32VW.CFG.voxa32vw-save. prefix is removed.
    const std::vector<std::string> users {"VOXA32VW.CFG.backup", "VOXA32VW.CFG.123456",
        "VOXA32VW.CFG.XXXXXX", ".VOXA32VW.CFG.abcdef"};
    for (const std::string& name : users)
        writeBytes(tmp.dir() + name, {'u', 's', 'e', 'r'});
    const std::string stale = tmp.dir() + ".VOXA32VW.CFG.voxa32vw-save.Ab12Cd";
    writeBytes(stale, {'k', 'i', 'l', 'l', 'e', 'd'});

    ASSERT_TRUE(WriteConfigFile(path, freshRecord()));
    for (const std::string& name : users) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fileBytes(tmp.dir() + name), (std::vector<char> {'u', 's', 'e', 'r'}));
    }
    EXPECT_FALSE(fs::exists(stale)) << "a temporary of a killed save";
}

TEST(ConfigFile, SaveKeepsTheFilesMode)
{
    // A mode set between two saves must survive the second save, which replaces the file.
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0640), fs::perms(0664)}) {
        SCOPED_TRACE(int(mode));
        TempDir tmp;
        const std::string path = ConfigPath(tmp.dir());
        ASSERT_TRUE(WriteConfigFile(path, freshRecord()));
        fs::permissions(path, mode);
        ASSERT_TRUE(WriteConfigFile(path, freshRecord()));
        EXPECT_EQ(fs::status(path).permissions(), mode);
    }
}

TEST(ConfigFile, SaveWritesThroughASymbolicLink)
{
    struct Case {
        const char* what;
        std::string target; // as the link names it
        bool targetExists;
    };
    for (const Case& c : {Case {"relative", "../real/voxa.cfg", true}, Case {"absolute", "", true},
             Case {"dangling", "../real/new.cfg", false}}) {
        SCOPED_TRACE(c.what);
        TempDir tmp;
        fs::create_directory(tmp.dir() + "program");
        fs::create_directory(tmp.dir() + "real");
        const std::string link = ConfigPath(tmp.dir() + "program/");
        // In the absolute case the link holds the full target path. Joining it below program with
        // / then yields that absolute path unchanged, as std::filesystem does for an absolute
        // right operand.
        const std::string linked = c.target.empty() ? tmp.dir() + "real/voxa.cfg" : c.target;
        const fs::path target = fs::path(tmp.dir() + "program") / linked;
        if (c.targetExists) {
            ASSERT_TRUE(WriteConfigFile(target, freshRecord()));
        }
        fs::create_symlink(linked, link);

        SettingsRecord changed = freshRecord();
        changed.LevelTop = 7;
        ASSERT_TRUE(WriteConfigFile(link, changed));
        EXPECT_TRUE(fs::is_symlink(link));
        // The link stays a link with its text unchanged; the new record went to the target, and a
        // dangling link gets its target created.
        EXPECT_EQ(fs::read_symlink(link), linked);
        SettingsRecord r {};
        ASSERT_TRUE(ReadConfigFile(target, r));
        EXPECT_EQ(r.LevelTop, 7);
        // Only the target remains in its folder after the save.
        EXPECT_EQ(std::distance(fs::directory_iterator(tmp.dir() + "real"), {}), 1)
            << "no temporary left beside the target";
    }
}

TEST(ConfigFile, LinksInALoopAreAFailure)
{
    TempDir tmp;
    const std::string path = ConfigPath(tmp.dir());
    // The link names itself, so resolving it loops: the save reports ELOOP and the link stays in
    // place.
    fs::create_symlink("VOXA32VW.CFG", path);
    EXPECT_EQ(WriteConfigFile(path, freshRecord()).error, ELOOP);
    EXPECT_TRUE(fs::is_symlink(path));
}

} // namespace
