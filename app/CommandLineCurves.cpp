/*
 * Picks curve files out of command-line arguments, and sorts dropped items into files to open,
 * folders to list and refusals. Both paths use OpensAsCurve as a cheap name test before asking the
 * file system whether the path exists.
 */
#include "app/CommandLineCurves.h"

#include "curves/CurveInfo.h"
#include "curves/TextCurveFile.h"
#include "dialogs/DirectoryListing.h"

#include <filesystem>
#include <system_error>

namespace
{

// The error_code overload reports any failure, such as a missing path or a refused lookup, as
// false instead of throwing.
bool isRegularFile(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool isFolder(const std::string& path)
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

} // namespace

std::vector<std::string> CurveFilesOnCommandLine(
    const std::vector<std::string>& args, const std::string& currentDirectory)
{
    std::vector<std::string> files;
    // Index 0 is the program's name, so scanning starts at 1.
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string path = JoinPath(currentDirectory, args[i]);
        // An empty argument is dropped before its joined path, which would be currentDirectory
        // itself, is tested.
        if (!args[i].empty() && OpensAsCurve(path) && isRegularFile(path))
            files.push_back(path);
    }
    return files;
}

bool OpensAsCurve(const std::string& name)
{
    return CurveKindOfName(name) || IsCurveTextName(name);
}

std::string FolderOf(const std::string& path)
{
    // For "/a/b/c.frd" rfind gives 4, so the result is "/a/b/". With no '/' at all, npos + 1 wraps
    // to 0 and the result is "".
    return path.substr(0, path.rfind('/') + 1);
}

DropPlan PlanDrop(const std::vector<DroppedItem>& items)
{
    DropPlan plan;
    for (const DroppedItem& item : items) {
        const std::string& path = item.localPath;
        // An empty localPath marks a non-local item, and it is refused under the text the drop
        // gave it.
        if (path.empty())
            plan.refused.push_back(item.text);
        else if (isFolder(path))
            plan.steps.push_back(
                {DropStep::Action::ListFolder, path.back() == '/' ? path : path + '/'});
        else if (OpensAsCurve(path) && isRegularFile(path))
            plan.steps.push_back({DropStep::Action::OpenCurve, path});
        else
            plan.refused.push_back(item.text);
    }
    return plan;
}
