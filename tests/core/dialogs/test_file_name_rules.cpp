/*
 * Checks the name rules behind a file selection dialog. These rules turn the typed edit text into
 * the selected file name and cut names at 255 bytes without splitting a UTF-8 character. They also
 * match a typed name to a listed file regardless of ASCII case, join paths, build the list mask
 * and place the size, date and time columns. Most tests are tables of cases run under
 * SCOPED_TRACE, so a failing row reports its name. One test works on real files in a temporary
 * folder and changes the current directory for its relative case, restoring it at the end.
 */
#include "dialogs/FileNameRules.h"

#include "dialogs/DirectoryListing.h"

#include "tests/core/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <string>
#include <vector>

namespace
{

TEST(FileNameRules, SelectFileResultFromTheEditText)
{
    struct Case {
        std::string name, editText, extension, expected;
    };
    // An untouched mask, a lone star, an empty field, or a last path part that is empty or starts
    // with a point all give an empty result. Otherwise the last part is cut at its first point,
    // points in folder parts stay, and the given extension is appended. The edit text is cut to
    // 255 bytes before this, and the result is cut again afterwards.
    const std::vector<Case> cases = {
        {"untouched mask", "*.EA", "EA", ""},
        {"star alone", "*", "EA", ""},
        {"emptied field", "", "BMP", ""},
        {"typed extension replaced", "name.TXT", "BMP", "name.BMP"},
        {"several points keep the first part", "a.b.c", "EA", "a.EA"},
        {"name without point", "curve1", "OHM", "curve1.OHM"},
        {"leading point leaves nothing", ".hidden", "EA", ""},
        {"star with other text is a name", "*x.EA", "EA", "*x.EA"},
        {"result cut at 255", std::string(253, 'n'), "BMP", std::string(253, 'n') + ".B"},
        {"edit text cut at 255 first", std::string(300, 'n') + ".TXT", "EA", std::string(255, 'n')},
        {"point in a folder stays", "/tmp/hd.x/MYSPK", "EA", "/tmp/hd.x/MYSPK.EA"},
        {"last part cut at its first point", "/tmp/hd.x/a.b.c", "EA", "/tmp/hd.x/a.EA"},
        {"relative folder with points", "../v1.2/ROOM.aa", "AA", "../v1.2/ROOM.AA"},
        {"folder without point", "sub/B70", "OHM", "sub/B70.OHM"},
        {"folder alone", "/tmp/hd.x/", "EA", ""},
        {"folder and star", "sub.d/*.EA", "EA", ""},
        {"hidden name in a folder", "sub/.hidden", "EA", ""},
        {"root file", "/MYSPK", "EA", "/MYSPK.EA"},
    };
    // The 253-byte name plus .BMP comes to 257 bytes, so the final cut to 255 leaves ".B". The
    // 300-byte text is first cut to 255 letters and has no point left; its 258-byte result with
    // .EA is cut back to those 255 letters.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SelectFileResult(c.editText, c.extension), c.expected);
    }
}

TEST(FileNameRules, NamesAreCutAt255BytesWithoutSplittingACharacter)
{
    const std::string a254(254, 'a'), a253(253, 'a'), a252(252, 'a');
    const std::string ae = "\u00E4", euro = "\u20AC", clef = "\U0001D11E"; // 2, 3, 4 bytes
    struct Case {
        const char* name;
        std::string text, expected;
    };
    // A character is kept only when all of its bytes fit within 255. Bytes that do not form UTF-8,
    // such as a run of 0x80 or 0xE4 followed by 0xE4, are cut at exactly 255 bytes.
    const std::vector<Case> cases = {
        {"short name whole", "Gr\u00F6\u00DFe \u00E4", "Gr\u00F6\u00DFe \u00E4"},
        {"exactly 255 bytes", a253 + ae, a253 + ae},
        {"two-byte character across the cut", a254 + ae + "x", a254},
        {"three-byte character across the cut", a253 + euro, a253},
        {"four-byte character across the cut", a252 + clef, a252},
        {"character ending at the cut", a252 + euro + "xyz", a252 + euro},
        {"bytes that are no UTF-8 cut plainly", std::string(300, '\x80'), std::string(255, '\x80')},
        {"Latin-1 bytes cut plainly", std::string(254, 'a') + "\xE4\xE4", a254 + "\xE4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CutName(c.text), c.expected);
    }
    // The edit text is cut the same way before its first point is looked for.
    EXPECT_EQ(SelectFileResult(a254 + ae + ".TXT", "EA"), a254 + ".");
}

TEST(FileNameRules, TypedNameStandsForTheListedFile)
{
    // The list holds a case-variant pair for b70, a trio for room, and one name with letters
    // beyond ASCII.
    const std::vector<std::string> listed
        = {"aaa.ea", "B70.EA", "b70.Ea", "ROOM.ea", "room.EA", "Room.EA", "Gr\u00F6\u00DFe.EA"};
    struct Case {
        const char* name;
        std::string typed, expected;
    };
    // ListedNameFor returns the typed name when that exact name is listed, or when two or more
    // listed names match it ignoring ASCII case. It returns the listed spelling only when exactly
    // one listed name matches. Letters beyond ASCII must match byte for byte.
    const std::vector<Case> cases = {
        {"listed as typed", "B70.EA", "B70.EA"},
        {"only one in another case", "aaa.EA", "aaa.ea"},
        {"several in another case: as typed", "b70.EA", "b70.EA"},
        {"listed as typed among others in other cases", "room.EA", "room.EA"},
        {"several in another case, none as typed", "ROOM.EA", "ROOM.EA"},
        {"not listed", "new.EA", "new.EA"},
        {"letters beyond ASCII compared as they are", "GR\u00D6\u00DFE.EA", "GR\u00D6\u00DFE.EA"},
        {"ASCII letters of a name beyond ASCII", "gr\u00F6\u00DFe.ea", "Gr\u00F6\u00DFe.EA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ListedNameFor(c.typed, listed), c.expected);
    }
    // An empty list leaves the typed name unchanged.
    EXPECT_EQ(ListedNameFor("a.EA", {}), "a.EA");
}

TEST(FileNameRules, TypedNameWithAFolderFindsItsFileThere)
{
    TempDir tmp;
    std::filesystem::create_directories(tmp.dir() + "hd.x/sub");
    // other.ee falls outside the *.EA mask, and both.ea with Both.EA form an ambiguous pair, so
    // the cases can check mask filtering and the several-matches rule.
    for (const char* name : {"hd.x/sub/lower.ea", "hd.x/sub/both.ea", "hd.x/sub/Both.EA",
             "hd.x/sub/other.ee", "hd.x/UP.EA"})
        std::ofstream(tmp.dir() + name) << "x";
    const std::string whole = tmp.dir();
    struct Case {
        const char* name;
        std::string typed, expected;
    };
    const std::vector<Case> cases = {
        {"whole path, extension in another case", whole + "hd.x/sub/lower.EA",
            whole + "hd.x/sub/lower.ea"},
        {"whole path, name in another case", whole + "hd.x/sub/LOWER.EA",
            whole + "hd.x/sub/lower.ea"},
        {"relative to the current directory", "hd.x/UP.ea", "hd.x/UP.EA"},
        {"several in another case: as typed", whole + "hd.x/sub/BOTH.EA",
            whole + "hd.x/sub/BOTH.EA"},
        {"only files of the mask", whole + "hd.x/sub/other.EA", whole + "hd.x/sub/other.EA"},
        {"a folder that cannot be listed", whole + "none/lower.EA", whole + "none/lower.EA"},
        {"a plain name is looked for in the list", "listed.EA", "Listed.ea"},
    };
    // The relative case resolves against the current directory, so the test switches to the
    // temporary folder before the loop and switches back after it.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(tmp.dir());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A name with a folder part is looked up by listing that folder with the mask. A plain
        // name is matched only against the given list. When the folder cannot be listed, the typed
        // text is returned as it is.
        EXPECT_EQ(ExistingFileFor(c.typed, {"Listed.ea"}, "*.EA"), c.expected);
    }
    std::filesystem::current_path(before);
}

TEST(FileNameRules, PathsJoinWithOneSeparator)
{
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("", "b"), "b"); // relative to the current directory
    EXPECT_EQ(JoinPath("/", "b"), "/b");
    // An absolute second part replaces the first instead of being appended to it.
    EXPECT_EQ(JoinPath("/a", "/tmp/hd.x/b"), "/tmp/hd.x/b"); // a typed whole path
    EXPECT_TRUE(EqualIgnoringCase("Room.Ea", "rOOM.eA"));
    EXPECT_FALSE(EqualIgnoringCase("Room.Ea", "Room.E"));
    // '[' and '{' differ only in the bit that separates ASCII upper and lower case, but they are
    // not letters, so they must not compare equal.
    EXPECT_FALSE(EqualIgnoringCase("[", "{")); // not letters
}

TEST(FileNameRules, MaskAndProgramDirectory)
{
    EXPECT_EQ(ListMask("OHM"), "*.OHM");
    // The mask is cut to 255 bytes in the same way as names.
    EXPECT_EQ(ListMask(std::string(300, 'e')).size(), 255u);

    struct Case {
        std::string path, expected;
    };
    // The program directory is everything up to and including the last slash, or empty when there
    // is no slash.
    const std::vector<Case> cases = {
        {"/opt/voxa/voxa32vw", "/opt/voxa/"},
        {"/voxa32vw", "/"},
        {"voxa32vw", ""},
        {"", ""},
        {"/opt/voxa/", "/opt/voxa/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(ProgramDirectoryOf(c.path), c.expected);
    }
}

TEST(FileNameRules, DirectoryEntriesAndSampleTexts)
{
    EXPECT_TRUE(IsDirectoryEntry("[..]"));
    EXPECT_FALSE(IsDirectoryEntry("A.EA"));
    EXPECT_FALSE(IsDirectoryEntry(""));
    EXPECT_EQ(SizeColumnSample(true), "888,888,888");
    EXPECT_EQ(SizeColumnSample(false), "888888888");
}

TEST(FileNameRules, ColumnRightEdges)
{
    const ListColumn size {true, 45, OffsetType::Relative, 60};
    const ListColumn date {true, 5, OffsetType::Relative, 50};
    const ListColumn time {true, 5, OffsetType::Relative, 40};
    struct Case {
        std::string name;
        std::optional<int> glyph;
        ListColumn size, date, time;
        std::optional<int> sizeEdge, dateEdge, timeEdge;
    };
    // Item left 10, name width 70: the name column ends at 80.
    const std::vector<Case> cases = {
        {"the box's settings", std::nullopt, size, date, time, 185, 240, 285},
        {"glyph shown", 16, size, date, time, 207, 262, 307},
        {"size at the screen edge", std::nullopt, {true, 150, OffsetType::ScreenEdge, 60}, date,
            time, 150, 205, 250},
        {"date from the left edge", std::nullopt, size, {true, 300, OffsetType::LeftEdge, 50}, time,
            185, 310, 355},
        {"hidden size leaves x", std::nullopt, {false, 45, OffsetType::Relative, 60}, date, time,
            std::nullopt, 135, 180},
        {"hidden date", std::nullopt, size, {false, 5, OffsetType::Relative, 50}, time, 185,
            std::nullopt, 230},
        {"all hidden", std::nullopt, {false, 0, OffsetType::Relative, 60},
            {false, 0, OffsetType::Relative, 60}, {false, 0, OffsetType::Relative, 60},
            std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A relative edge adds the column's offset and width to the previous visible edge: size 80
        // + 45 + 60 = 185, date 185 + 5 + 50 = 240, time 240 + 5 + 40 = 285. A screen-edge offset
        // is itself the edge (150), and a left-edge offset counts from the item's left (10 + 300 =
        // 310). A shown 16-pixel glyph moves every edge by 22. A hidden column yields nullopt and
        // passes its start on, so hiding size puts date at 80 + 5 + 50 = 135.
        const ColumnEdges e = ComputeColumnEdges(10, 70, c.glyph, c.size, c.date, c.time);
        EXPECT_EQ(e.size, c.sizeEdge);
        EXPECT_EQ(e.date, c.dateEdge);
        EXPECT_EQ(e.time, c.timeEdge);
    }
}

TEST(FileNameRules, FileSizeWithAndWithoutSeparator)
{
    struct Case {
        uint64_t bytes;
        bool separator;
        std::string groupSeparator, expected;
    };
    // Groups of three digits, counted from the right, are joined by the given separator, which may
    // be several bytes long like U+202F. Zero with the separator on gives an empty string.
    const std::vector<Case> cases = {
        {1234567, true, ",", "1,234,567"}, {1234567, false, ",", "1234567"},
        {999, true, ",", "999"}, {1000, true, ".", "1.000"}, {123456, true, ",", "123,456"},
        {1234567890123, true, ",", "1,234,567,890,123"}, {1000, true, "\u202f", "1\u202f000"},
        {0, false, ",", "0"}, {0, true, ",", ""}, // the pattern has only optional digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatFileSize(c.bytes, c.separator, c.groupSeparator), c.expected);
    }
}

} // namespace
