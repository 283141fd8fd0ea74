/*
 * Tests how curve file names are gathered: lists split by lines or NUL bytes, UTF-16 text refused,
 * directories walked for curve files at any depth, and other names kept as given. The walk matches
 * curve extensions in any case, skips other files and does not walk a linked directory twice,
 * returning files sorted by path. Expansion keeps a name reached many times once and reports each
 * other spelling of it with a count.
 */
#include "archive/ArchiveFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

TEST(SplitFileList, NamesOfLinesOrNulSeparatedLists)
{
    using std::string_literals::operator""s;
    struct Case {
        std::string text;
        bool nul;
        std::vector<std::string> names;
    };
    // Line lists drop empty lines and a trailing \r; NUL lists keep newlines and \r inside names
    // and drop empty entries.
    const Case cases[] = {
        {"", false, {}},
        {"a.EA\nb c.EA\n", false, {"a.EA", "b c.EA"}},
        {"a.EA\r\nb.EA", false, {"a.EA", "b.EA"}},
        {"\n\na.EA\n\n", false, {"a.EA"}},
        {"a\nb.EA\0c.EA\0"s, true, {"a\nb.EA", "c.EA"}},
        {"a.EA\r\0\0"s, true, {"a.EA\r"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitFileList(c.text, c.nul), c.names) << c.text;
}

TEST(ParseFileList, Utf16WithOrWithoutItsMarkIsRefused)
{
    using std::string_literals::operator""s;
    struct Case {
        std::string bytes;
        bool nul;
        bool refused;
    };
    // Refused: a UTF-16 mark, UTF-16 text without one, UTF-8 mark then UTF-16 text, and NUL bytes
    // in a line list; NUL lists of short names are accepted.
    const Case cases[] = {
        {"\xFF\xFE/\0t\0m\0p\0"s, true, true},
        {"/\0t\0m\0p\0/\0a\0.\0E\0A\0\n\0"s, true, true}, // UTF-16LE without a mark
        {"\0/\0t\0m\0p\0/\0a"s, true, true}, // UTF-16BE without a mark
        {"\xEF\xBB\xBF/\0a\0b\0c\0"s, true, true},
        {"/\0t\0m\0p"s, false, true},
        {"./a\0./b\0./c\0"s, true, false},
        {"x.EA\0b.EA\0"s, true, false}, // one NUL between letters: two names
        {"a\0b\0"s, true, false}, // two one-letter names
        {"a\0"
         "1\0c\0"s,
            true, false},
    };
    for (const Case& c : cases) {
        const FileListNames listed = ParseFileList(c.bytes, c.nul);
        EXPECT_EQ(listed.refusal.has_value(), c.refused) << testing::PrintToString(c.bytes);
        // A refused list yields no names.
        if (c.refused) {
            EXPECT_TRUE(listed.names.empty());
        }
    }
}

class ArchiveWalk : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random seed and the fixture's address make the folder name differ between runs and
        // instances.
        root_ = fs::temp_directory_path()
            / ("archive-walk-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed())
                + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string Make(const std::string& relative)
    {
        const fs::path path = root_ / relative;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << "x";
        return path.string();
    }
    fs::path root_;
};

TEST_F(ArchiveWalk, CurveFilesAtAnyDepthSortedByPath)
{
    // Extensions match in any case; notes.txt, a file named EA and x.frd are skipped, and the link
    // to b adds no second B.ohm.
    const std::string b = Make("b/deep/B.ohm");
    const std::string a = Make("A.ea");
    const std::string c = Make("c.AA");
    Make("notes.txt");
    Make("EA");
    Make("b/x.frd");
    fs::create_directory_symlink(root_ / "b", root_ / "link");
    const ArchiveFiles walked = WalkCurveDirectory(root_.string());
    // Sorted by path: A.ea, then b/deep/B.ohm, then c.AA.
    EXPECT_EQ(walked.files, (std::vector<std::string> {a, b, c}));
    EXPECT_TRUE(walked.problems.empty());
}

TEST_F(ArchiveWalk, NamesOtherThanDirectoriesKeptAsGiven)
{
    const std::string inner = Make("d/E.EE");
    // A missing name and a non-curve name are kept as given; the directory is replaced by the
    // curve files in it.
    const ArchiveFiles expanded = ExpandCurveNames({"missing.txt", (root_ / "d").string(), "z.EA"});
    EXPECT_EQ(expanded.files, (std::vector<std::string> {"missing.txt", inner, "z.EA"}));
}

} // namespace

namespace
{

TEST_F(ArchiveWalk, ANameGivenManyTimesIsKeptOnceAndSaidOnceWithItsCount)
{
    // L.EA links to A.EA, so both names reach the same file.
    const std::string a = Make("A.EA");
    const std::string b = Make("B.EA");
    fs::create_symlink(root_ / "A.EA", root_ / "L.EA");
    const std::string link = (root_ / "L.EA").string();
    std::vector<std::string> names {a, "missing.EA", b};
    for (int i = 0; i < 1000; ++i)
        names.insert(names.end(), {a, link});
    names.push_back(link);
    const ArchiveFiles expanded = ExpandCurveNames(names);
    // Each file is kept once, in the order first reached; the link adds nothing.
    EXPECT_EQ(expanded.files, (std::vector<std::string> {a, "missing.EA", b}));
    // a recurs 1000 times after its first use and the link 1001 times; each spelling is reported
    // once with its count.
    EXPECT_EQ(expanded.repeats,
        (std::vector<std::string> {a + ": reached again as " + a + " 1000 times, counted once",
            a + ": reached again as " + link + " 1001 times, counted once"}));
}

} // namespace
