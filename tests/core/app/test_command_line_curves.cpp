/*
 * Tests how command-line arguments and dropped items become curve files to open, and how a stored
 * window size is fitted to the screen. CurveFilesOnCommandLine takes the argument list and a
 * current directory and returns the paths of existing curve files in argument order. PlanDrop
 * sorts dropped items into curves to open, folders to list and refused texts. FitWindowSize clamps
 * a stored size for showing, and SavedWindowSize gives back the size to store. Real files in a
 * temporary directory serve as fixtures, including links and a directory named like a curve.
 */
#include "app/CommandLineCurves.h"

#include "tests/core/TempDir.h"
#include "ui/WindowFit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

TEST(CommandLineCurves, OnlyExistingCurveFilesAreOpenedInTheOrderGiven)
{
    const TempDir temp;
    const std::string d = temp.dir();
    // The cases accept the extensions AA, EE, AE, EA and OHM, and the curve texts FRD, ZMA, CSV
    // and TXT, in any case. notes.doc, a bare EA and x.EA.bak have no such final extension.
    for (const char* name : {"ROOM.AA", "amp.ee", "Mic.Ae", "SPEAKER.EA", "B70.OHM", "notes.txt",
             "W.frd", "Z.ZMA", "m.Csv", "notes.doc", "Gr\u00F6\u00DFe \u00E4.ea", "EA", "x.EA.bak"})
        std::ofstream(d + name) << "x";
    fs::create_directory(d + "folder.EA");
    // link.ea leads to an existing file and is returned under its own name. dangling.EA leads
    // nowhere and is dropped like a missing file.
    fs::create_symlink(d + "SPEAKER.EA", d + "link.ea");
    fs::create_symlink(d + "gone.EA", d + "dangling.EA");
    struct Case {
        const char* name;
        std::vector<std::string> args, expected;
    };
    const std::vector<Case> cases = {
        {"no arguments", {}, {}},
        {"switches alone", {"/Init", "/:"}, {}},
        {"every kind, any case, switches mixed in",
            {"ROOM.AA", "/Init", "amp.ee", "/:", "Mic.Ae", d + "SPEAKER.EA", "B70.OHM"},
            {d + "ROOM.AA", d + "amp.ee", d + "Mic.Ae", d + "SPEAKER.EA", d + "B70.OHM"}},
        {"order as given, repeats kept", {"B70.OHM", "ROOM.AA", "B70.OHM"},
            {d + "B70.OHM", d + "ROOM.AA", d + "B70.OHM"}},
        {"curve texts, any case", {"W.frd", "notes.txt", "Z.ZMA", "m.Csv"},
            {d + "W.frd", d + "notes.txt", d + "Z.ZMA", d + "m.Csv"}},
        {"other extensions and names", {"notes.doc", "EA", "x.EA.bak", "--help", ""}, {}},
        {"missing file", {"missing.EA", d + "missing.OHM"}, {}},
        {"directory with a curve extension", {"folder.EA", d + "folder.EA/"}, {}},
        {"links followed", {"link.ea", "dangling.EA"}, {d + "link.ea"}},
        {"blanks and non-ASCII", {"Gr\u00F6\u00DFe \u00E4.ea"}, {d + "Gr\u00F6\u00DFe \u00E4.ea"}},
        {"relative path with folders",
            {"../" + fs::path(temp.dir()).parent_path().filename().string() + "/ROOM.AA"},
            {d + "../" + fs::path(temp.dir()).parent_path().filename().string() + "/ROOM.AA"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case's arguments follow a program name, as in a real argument list.
        std::vector<std::string> args {"voxa32vw"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        EXPECT_EQ(CurveFilesOnCommandLine(args, temp.dir()), c.expected);
    }
    // The program's own name is never a curve.
    EXPECT_EQ(CurveFilesOnCommandLine({d + "SPEAKER.EA"}, "/"), std::vector<std::string> {});
    // Without a trailing separator the current directory is joined alike.
    EXPECT_EQ(CurveFilesOnCommandLine({"v", "ROOM.AA"}, d.substr(0, d.size() - 1)),
        std::vector<std::string> {d + "ROOM.AA"});
}

TEST(CommandLineCurves, FolderOfAWholePath)
{
    // Everything up to and including the last slash is kept; a name without a slash gives an empty
    // string.
    EXPECT_EQ(FolderOf("/tmp/hd.x/MYSPK.EA"), "/tmp/hd.x/");
    EXPECT_EQ(FolderOf("/ROOM.AA"), "/");
    EXPECT_EQ(FolderOf("ROOM.AA"), "");
}

TEST(CommandLineCurves, DropOpensCurvesAndListsFoldersInItsOrder)
{
    const TempDir temp;
    const std::string d = temp.dir();
    for (const char* name : {"A.EA", "w.frd", "notes.doc"})
        std::ofstream(d + name) << "x";
    fs::create_directory(d + "sub");
    const auto local = [&d](const std::string& name) {
        // A local item carries its path and the file URL it arrived as; a refusal reports the URL
        // text.
        return DroppedItem {d + name, "file://" + d + name};
    };
    // An item with no local path, as for a remote URL, can only be refused by its text.
    const DroppedItem remote {"", "https://example.org/w.frd"};
    using A = DropStep::Action;
    struct Case {
        const char* name;
        std::vector<DroppedItem> items;
        std::vector<std::pair<A, std::string>> steps;
        std::vector<std::string> refused;
    };
    // A folder is listed with exactly one trailing separator, whether or not the drop gave one.
    // Items of other kinds, or naming missing files, go to refused in drop order, while curves
    // keep their own order in the steps.
    const std::vector<Case> cases = {
        {"nothing", {}, {}, {}},
        {"curve file and text in the order of the drop", {local("w.frd"), local("A.EA")},
            {{A::OpenCurve, d + "w.frd"}, {A::OpenCurve, d + "A.EA"}}, {}},
        {"folder, with or without its separator", {local("sub"), local("sub/")},
            {{A::ListFolder, d + "sub/"}, {A::ListFolder, d + "sub/"}}, {}},
        {"remote URL, other kind and missing file refused",
            {remote, local("A.EA"), local("notes.doc"), local("gone.frd")},
            {{A::OpenCurve, d + "A.EA"}},
            {remote.text, "file://" + d + "notes.doc", "file://" + d + "gone.frd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DropPlan plan = PlanDrop(c.items);
        std::vector<std::pair<A, std::string>> steps;
        for (const DropStep& step : plan.steps)
            steps.emplace_back(step.action, step.path);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(plan.refused, c.refused);
    }
}

TEST(WindowFit, StoredSizeFittedToTheScreenAndKeptUntilChanged)
{
    const WindowSize screen {1280, 1024};
    struct Case {
        const char* name;
        WindowSize stored, shown;
    };
    // Each dimension is clamped to the screen only when larger, and a size such as {100, -5} is
    // shown as stored. SavedWindowSize returns the stored size while the shown size is unchanged,
    // so fitting alone never shrinks what is saved; once the user changes the size, the new size
    // is returned.
    const std::vector<Case> cases = {
        {"fits", {640, 480}, {640, 480}},
        {"exactly the screen", {1280, 1024}, {1280, 1024}},
        {"too wide and too high", {4000, 3000}, {1280, 1024}},
        {"largest stored size", {32767, 32767}, {1280, 1024}},
        {"too high only", {800, 2000}, {800, 1024}},
        {"below the smallest window: as stored", {100, -5}, {100, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowFit fit = FitWindowSize(c.stored, screen);
        EXPECT_EQ(fit.shown, c.shown);
        EXPECT_EQ(SavedWindowSize(fit, c.shown), c.stored);
        EXPECT_EQ(SavedWindowSize(fit, WindowSize {700, 520}), (WindowSize {700, 520}));
    }
}

} // namespace
