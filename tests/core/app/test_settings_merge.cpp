/*
 * Checks how session settings are saved without losing changes another writer made to the file
 * meanwhile. MergeSettings(start, session, file) picks each field from the session when the
 * session changed it from the start record, and otherwise from the file. The level, impedance and
 * window-size pairs move as one unit. SaveSessionSettings rereads the file under a ConfigLock held
 * in a ".lock" file beside the file's real target, then merges and writes. The lock creates
 * missing folders, waits for a bounded time, and reports WithoutLock where no lock file can be
 * made.
 */
#include "app/ConfigLock.h"
#include "app/SettingsMerge.h"

#include "tests/core/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace
{

SettingsRecord freshRecord()
{
    SettingsRecord r {};
    WriteFreshSettings(r);
    return r;
}

// The field table has to cover the record contiguously: each offset equals the previous end, no
// field is empty, and the last one ends at kSettingsSize. Without that, some bytes, reserved ones
// included, would escape the merge.
TEST(SettingsMerge, FieldsCoverEveryByteOnceInRecordOrder)
{
    std::size_t next = 0;
    for (const SettingsField& field : SettingsFields()) {
        SCOPED_TRACE(field.name);
        EXPECT_EQ(field.offset, next);
        EXPECT_GT(field.size, 0u);
        next = field.offset + field.size;
    }
    EXPECT_EQ(next, kSettingsSize);
}

// Each case changes the record at the start in the session, in the file, or
// in both, and names where each value of the saved record comes from.
TEST(SettingsMerge, UnchangedFieldsTakeTheFileAndChangedOnesTheSession)
{
    const SettingsRecord start = freshRecord();
    struct Case {
        const char* name;
        void (*session)(SettingsRecord&);
        void (*file)(SettingsRecord&);
        void (*expected)(SettingsRecord&);
    };
    const Case cases[] = {
        {"the file's change to a field the session left", [](SettingsRecord& r) { r.SoundOn = 0; },
            [](SettingsRecord& r) { r.CurveDirectory.assign("/m/"); },
            [](SettingsRecord& r) {
                r.SoundOn = 0;
                r.CurveDirectory.assign("/m/");
            }},
        {"the session wins a field both changed",
            [](SettingsRecord& r) { r.CurveDirectory.assign("/session/"); },
            [](SettingsRecord& r) { r.CurveDirectory.assign("/file/"); },
            [](SettingsRecord& r) { r.CurveDirectory.assign("/session/"); }},
        {"a zoom is saved whole: the level top changed, the range is the session's too",
            [](SettingsRecord& r) { r.LevelTop = 80; },
            [](SettingsRecord& r) { r.LevelRange = 40; },
            [](SettingsRecord& r) { r.LevelTop = 80; }},
        {"the impedance scale likewise", [](SettingsRecord& r) { r.ImpedanceBase = 100; },
            [](SettingsRecord& r) { r.ImpedanceStep = 20; },
            [](SettingsRecord& r) { r.ImpedanceBase = 100; }},
        {"the window size likewise", [](SettingsRecord& r) { r.WindowWidth = 700; },
            [](SettingsRecord& r) { r.WindowHeight = 600; },
            [](SettingsRecord& r) { r.WindowWidth = 700; }},
        {"an unchanged size takes the file's, state apart",
            [](SettingsRecord& r) { r.WindowStateCode = 2; },
            [](SettingsRecord& r) {
                // The session changed only the state, so width and height come from the file as a
                // pair, while the state stays the session's 2.
                r.WindowWidth = 800;
                r.WindowHeight = 600;
                r.WindowStateCode = 0;
            },
            [](SettingsRecord& r) {
                r.WindowWidth = 800;
                r.WindowHeight = 600;
                r.WindowStateCode = 2;
            }},
        {"a reserved block and a bare byte behind a text's length count too",
            [](SettingsRecord&) {},
            [](SettingsRecord& r) {
                // The merge compares raw bytes, so a byte in a reserved block, or one past
                // BmpDirectory's text length, counts as a file change even though the text reads
                // the same.
                r.reserved603[7] = 9;
                r.BmpDirectory.chars[200] = 'x';
            },
            [](SettingsRecord& r) {
                r.reserved603[7] = 9;
                r.BmpDirectory.chars[200] = 'x';
            }},
        {"a field set back to its start value takes the file's", [](SettingsRecord&) {},
            [](SettingsRecord& r) { r.SerialResistor = 8.0f; },
            [](SettingsRecord& r) { r.SerialResistor = 8.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three records start as copies of start, so only the case's own edits tell them
        // apart.
        SettingsRecord session = start, file = start, expected = start;
        c.session(session);
        c.file(file);
        c.expected(expected);
        const SettingsRecord merged = MergeSettings(start, session, file);
        // The whole image is compared, so reserved bytes and bytes past a text's length must match
        // as well.
        EXPECT_EQ(0, std::memcmp(&merged, &expected, kSettingsSize));
    }
}

// tmp_ is declared before path_ because members initialise in declaration order, and path_ needs
// the folder to exist already.
class SessionSave : public ::testing::Test
{
protected:
    TempDir tmp_;
    std::string path_ = ConfigPath(tmp_.dir());
    SettingsRecord start_ = freshRecord();
};

// Another writer changes BmpDirectory after the session started. The session changed only SoundOn,
// so the saved file keeps both changes.
TEST_F(SessionSave, KeepsWhatAnotherWriterSavedMeanwhile)
{
    ASSERT_TRUE(WriteConfigFile(path_, start_));
    SettingsRecord other = start_;
    other.BmpDirectory.assign("/pictures/");
    ASSERT_TRUE(WriteConfigFile(path_, other));
    SettingsRecord session = start_;
    session.SoundOn = 0;
    ASSERT_TRUE(SaveSessionSettings(path_, start_, session));
    SettingsRecord saved {};
    ASSERT_TRUE(ReadConfigFile(path_, saved));
    EXPECT_EQ(saved.BmpDirectory.str(), "/pictures/");
    EXPECT_EQ(saved.SoundOn, 0);
    EXPECT_TRUE(fs::exists(ConfigLockPath(path_))) << "the lock file stays for the next writer";
}

// A missing file (size 0 is removed and not rewritten) and a file one byte short both fail to read
// as a record, so the session is written unmerged.
TEST_F(SessionSave, AFileThatCannotBeReadAgainGetsTheSessionAsItIs)
{
    SettingsRecord session = start_;
    session.LevelTop = 33;
    for (const std::size_t size : {std::size_t {0}, kSettingsSize - 1}) {
        SCOPED_TRACE(size);
        fs::remove(path_);
        if (size > 0)
            std::ofstream(path_, std::ios::binary) << std::string(size, 'x');
        ASSERT_TRUE(SaveSessionSettings(path_, start_, session));
        SettingsRecord saved {};
        ASSERT_TRUE(ReadConfigFile(path_, saved));
        EXPECT_EQ(0, std::memcmp(&saved, &session, kSettingsSize));
    }
}

// A save, a direct write and another save must leave no temporaries behind, yet the lock file must
// not be taken for one.
TEST_F(SessionSave, TheLockFileSurvivesTheCleanUpOfTemporaries)
{
    ASSERT_TRUE(SaveSessionSettings(path_, start_, start_));
    ASSERT_TRUE(WriteConfigFile(path_, start_));
    ASSERT_TRUE(SaveSessionSettings(path_, start_, start_));
    EXPECT_TRUE(fs::is_regular_file(ConfigLockPath(path_)));
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp_.dir()), {}), 2) << "the file and its lock";
}

// The first lock creates the missing folders. The second, waiting only 60 ms, gives up as Busy.
// Once the first leaves scope, a lock with no wait succeeds.
TEST(ConfigLock, ASecondWriterWaitsThenGivesUp)
{
    TempDir tmp;
    const std::string path = ConfigPath(tmp.dir() + "new/folder/");
    EXPECT_EQ(ConfigLockPath(path), path + ".lock");
    {
        const ConfigLock first(path);
        EXPECT_EQ(first.state(), ConfigLock::State::Held) << "missing folders are made";
        const ConfigLock second(path, std::chrono::milliseconds(60));
        EXPECT_EQ(second.state(), ConfigLock::State::Busy);
    }
    const ConfigLock afterwards(path, std::chrono::milliseconds(0));
    EXPECT_EQ(afterwards.state(), ConfigLock::State::Held) << "released with its holder";
    EXPECT_NE(
        ConfigLockBusyText(path).find(path + ".lock locked for 5 seconds"), std::string::npos);
}

// Through a link, the lock sits beside the link's target and takes the target's name. Under a
// plain file no folder can be made, so the lock reports WithoutLock instead of failing.
TEST(ConfigLock, BesideTheTargetOfALinkAndWithoutWhereNoFileCanBeMade)
{
    TempDir tmp;
    fs::create_directory(tmp.dir() + "real");
    fs::create_symlink(tmp.dir() + "real/voxa.cfg", tmp.dir() + "VOXA32VW.CFG");
    EXPECT_EQ(ConfigLockPath(tmp.dir() + "VOXA32VW.CFG"), tmp.dir() + "real/voxa.cfg.lock");

    std::ofstream(tmp.dir() + "file") << "x"; // no folder can be made under a file
    const ConfigLock lock(tmp.dir() + "file/VOXA32VW.CFG");
    EXPECT_EQ(lock.state(), ConfigLock::State::WithoutLock);
}

} // namespace
