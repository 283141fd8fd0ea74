#pragma once
// The curve files the viewer opens from its command line or a drop.

#include <string>
#include <vector>

// The arguments after the program's name that name an existing regular file
// (links followed) that OpensAsCurve, in the order given, as whole paths: a
// relative name is taken from currentDirectory. Switches such as "/Init" and
// "/:" and every other argument are left out.
std::vector<std::string> CurveFilesOnCommandLine(
    const std::vector<std::string>& args, const std::string& currentDirectory);

// A name the viewer opens from outside its file boxes: a curve kind's
// extension (EA, EE, AE, AA or OHM) or a curve text's (FRD, ZMA, CSV, TXT),
// in any case.
bool OpensAsCurve(const std::string& name);

// The folder part of a whole path, up to and including its last '/'.
std::string FolderOf(const std::string& path);

// One thing dropped onto the window.
struct DroppedItem {
    std::string localPath; // the whole path of a local file or folder; empty for any other
    std::string text; // how the drop names it (a URL), for a refusal
};

// What a drop does, in the order of the drop.
struct DropStep {
    enum class Action { OpenCurve, ListFolder };
    Action action = Action::OpenCurve;
    std::string path; // a folder's ends in '/'
};

struct DropPlan {
    std::vector<DropStep> steps;
    std::vector<std::string> refused; // texts of what is neither opened nor listed
};

// The plan of a drop: an existing regular file (links followed) that
// OpensAsCurve is opened, an existing folder listed; anything else (a remote
// URL, a file of another kind, a missing file) is refused.
DropPlan PlanDrop(const std::vector<DroppedItem>& items);
