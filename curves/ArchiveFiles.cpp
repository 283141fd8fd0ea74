/*
 * Gathers the paths of curve files from a list of names, and splits a file list's bytes into such
 * names. A name that is an existing directory is walked depth first through a stack of paths,
 * keeping the non-directory entries a predicate accepts, and each directory is read whole and
 * closed before the next one is listed. Any other name is kept as given. Paths are counted once by
 * device and inode. Unreadable directories and repeats become messages and do not stop the work.
 */
#include "curves/ArchiveFiles.h"

#include "curves/CurveInfo.h"
#include "curves/NameQuoting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace
{

// Adds a slash only when one is missing: "a" or "a/" with "b" both give "a/b".
std::string joined(const std::string& directory, const char* name)
{
    return directory.ends_with('/') ? directory + name : directory + "/" + name;
}

// The entries of a directory other than "." and "..", with whether each is a
// directory (a link to one is not); the directory is closed before this
// returns, so that a walk holds no descriptor per level. The errno value of
// a failure, 0 when the whole directory was read.
int ListDirectory(const std::string& directory, std::vector<std::pair<std::string, bool>>& entries)
{
    DIR* dir = ::opendir(directory.c_str());
    if (dir == nullptr)
        return errno;
    // readdir returns null both at the end and on an error, so only errno, cleared here and after
    // each entry, tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        // When the file system leaves the type unknown, lstat decides without following a link,
        // and a failed lstat counts the entry as no directory.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {
            };
            isDirectory = ::lstat(joined(directory, entry->d_name).c_str(), &st) == 0
                && S_ISDIR(st.st_mode);
        }
        entries.emplace_back(entry->d_name, isDirectory);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    return error;
}

} // namespace

bool IsCurveFileName(const std::string& name)
{
    return CurveKindOfName(name).has_value();
}

ArchiveFiles WalkCurveDirectory(const std::string& directory, WalkedName wanted)
{
    ArchiveFiles found;
    // Directories still to list: a path each, no open descriptor.
    std::vector<std::string> pending {directory};
    while (!pending.empty()) {
        const std::string current = std::move(pending.back());
        pending.pop_back();
        std::vector<std::pair<std::string, bool>> entries;
        const int error = ListDirectory(current, entries);
        // Entries read before a failure are still used below, and the message tells whether there
        // were any.
        if (error != 0) {
            found.problems.push_back(QuotedName(current)
                + (entries.empty() ? ": cannot read the directory: "
                                   : ": cannot read the directory to its end: ")
                + std::strerror(error));
        }
        for (const auto& [name, isDirectory] : entries) {
            std::string path = joined(current, name.c_str());
            if (isDirectory)
                pending.push_back(std::move(path));
            else if (wanted(name))
                found.files.push_back(std::move(path));
        }
    }
    // readdir gives no set order, so sorting makes the result the same on each run.
    std::sort(found.files.begin(), found.files.end());
    return found;
}

ArchiveFiles ExpandCurveNames(const std::vector<std::string>& names, WalkedName wanted)
{
    ArchiveFiles expanded;
    // The files already taken, by device and inode, with the name each was
    // first reached by.
    std::map<std::pair<dev_t, ino_t>, std::string> taken;
    const auto take = [&](std::string name) {
        struct stat st {
        };
        // stat follows links, so a link and its target share one key and only the first name
        // reached is kept. A name stat cannot reach is kept without the check, so its reader can
        // report why it fails.
        if (::stat(name.c_str(), &st) == 0) {
            const auto [first, added] = taken.try_emplace({st.st_dev, st.st_ino}, name);
            if (!added) {
                expanded.repeats.push_back(QuotedName(first->second) + ": reached again as "
                    + QuotedName(name) + ", counted once");
                return;
            }
        }
        expanded.files.push_back(std::move(name));
    };
    for (const std::string& name : names) {
        struct stat st {
        };
        // Only an existing directory is walked. Any other name, a missing one included, is taken
        // without the predicate, whatever its extension.
        if (::stat(name.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            take(name);
            continue;
        }
        ArchiveFiles walked = WalkCurveDirectory(name, wanted);
        for (std::string& file : walked.files)
            take(std::move(file));
        expanded.problems.insert(
            expanded.problems.end(), walked.problems.begin(), walked.problems.end());
    }
    return expanded;
}
std::vector<std::string> SplitFileList(std::string_view text, bool nulSeparated)
{
    // Names on lines; lines end in LF, CR LF or (old Mac text) CR alone.
    const char separator
        = nulSeparated ? '\0' : (text.find('\n') == std::string_view::npos ? '\r' : '\n');
    std::vector<std::string> names;
    while (!text.empty()) {
        // When no separator is left, find gives npos, and min turns it into the text's end.
        const std::size_t end = std::min(text.find(separator), text.size());
        std::string_view name = text.substr(0, end);
        // "a\r\nb\n" splits on LF into "a\r" and "b", and the CR is dropped here.
        if (!nulSeparated && name.ends_with('\r'))
            name.remove_suffix(1);
        if (!name.empty())
            names.emplace_back(name);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return names;
}

FileListNames ParseFileList(std::string_view bytes, bool nulSeparated)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // UTF-16 text puts a NUL beside each ASCII character, so NUL bytes outside NUL-separated mode
    // are refused the same way as a UTF-16 byte order mark, giving no names.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")
        || (!nulSeparated && bytes.find('\0') != std::string_view::npos))
        return {{},
            "the file list is UTF-16 text (or holds NUL bytes without -0); write it as UTF-8, "
            "one name a line"};
    return {SplitFileList(bytes, nulSeparated), std::nullopt};
}
