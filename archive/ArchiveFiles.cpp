#include "archive/ArchiveFiles.h"

#include "curves/CurveInfo.h"
#include "curves/NameQuoting.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <iterator>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace
{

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
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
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

bool IsDirectory(const std::string& name)
{
    struct stat st {
    };
    return ::stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The names with each directory replaced by the wanted files under it.
std::vector<std::string> WithDirectoriesWalked(
    std::vector<std::string> names, WalkedName wanted, std::vector<std::string>& problems)
{
    std::vector<std::string> files;
    for (std::string& name : names) {
        if (!IsDirectory(name)) {
            files.push_back(std::move(name));
            continue;
        }
        ArchiveFiles walked = WalkCurveDirectory(name, wanted);
        std::move(walked.files.begin(), walked.files.end(), std::back_inserter(files));
        std::move(walked.problems.begin(), walked.problems.end(), std::back_inserter(problems));
    }
    return files;
}

// A file that exists, by device and inode, at its place among the files.
struct FileKey {
    dev_t device;
    ino_t inode;
    std::size_t place;
    auto operator<=>(const FileKey&) const = default;
};

// The keys of the files that exist, sorted: a file's places follow one
// another, its first place first. Nothing when a name is a directory's, when
// stopOnDirectory: the files are then known only after a walk.
std::optional<std::vector<FileKey>> SortedFileKeys(
    const std::vector<std::string>& files, bool stopOnDirectory)
{
    // Not reserved for every name: a list of names that do not exist needs
    // no key.
    std::vector<FileKey> keys;
    struct stat st {
    };
    bool exists = false;
    for (std::size_t place = 0; place < files.size(); ++place) {
        // A name given again right after itself is the same file: a list of
        // millions of copies asks the system once.
        if (place == 0 || files[place] != files[place - 1]) {
            exists = ::stat(files[place].c_str(), &st) == 0;
            if (exists && stopOnDirectory && S_ISDIR(st.st_mode))
                return std::nullopt;
        }
        if (exists)
            keys.push_back({st.st_dev, st.st_ino, place});
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The lines for the later places of one file, first reached at first: one
// per name it was reached again by, with how often.
void SayRepeats(const std::vector<std::string>& files, std::size_t first, std::span<FileKey> later,
    std::vector<std::pair<std::size_t, std::string>>& lines)
{
    std::sort(later.begin(), later.end(), [&](const FileKey& a, const FileKey& b) {
        return std::tie(files[a.place], a.place) < std::tie(files[b.place], b.place);
    });
    for (std::size_t run = 0; run < later.size();) {
        const std::string& name = files[later[run].place];
        std::size_t end = run + 1;
        while (end < later.size() && files[later[end].place] == name)
            ++end;
        const std::size_t times = end - run;
        lines.emplace_back(later[run].place,
            QuotedName(files[first]) + ": reached again as " + QuotedName(name)
                + (times > 1 ? " " + std::to_string(times) + " times" : "") + ", counted once");
        run = end;
    }
}

// Keeps each file (the same device and inode) at its first place only, by
// the files' SortedFileKeys; the repeats are said in the order they were
// reached.
void DropRepeatedFiles(ArchiveFiles& expanded, std::vector<FileKey> keys)
{
    std::vector<std::string>& files = expanded.files;
    std::vector<bool> dropped(files.size(), false);
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (std::size_t k = 0; k < keys.size();) {
        std::size_t end = k + 1;
        while (end < keys.size() && keys[end].device == keys[k].device
            && keys[end].inode == keys[k].inode)
            dropped[keys[end++].place] = true;
        if (end > k + 1)
            SayRepeats(files, keys[k].place, std::span(keys).subspan(k + 1, end - k - 1), lines);
        k = end;
    }
    keys = {};
    std::sort(lines.begin(), lines.end());
    for (auto& line : lines)
        expanded.repeats.push_back(std::move(line.second));
    std::size_t kept = 0;
    for (std::size_t place = 0; place < files.size(); ++place) {
        if (dropped[place])
            continue;
        if (kept != place)
            files[kept] = std::move(files[place]);
        ++kept;
    }
    files.resize(kept);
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
    std::sort(found.files.begin(), found.files.end());
    return found;
}

ArchiveFiles ExpandCurveNames(std::vector<std::string> names, WalkedName wanted)
{
    ArchiveFiles expanded;
    // Most lists name files only: each is looked up once, for its key.
    std::optional<std::vector<FileKey>> keys = SortedFileKeys(names, true);
    if (keys) {
        expanded.files = std::move(names);
    } else {
        expanded.files = WithDirectoriesWalked(std::move(names), wanted, expanded.problems);
        keys = SortedFileKeys(expanded.files, false);
    }
    DropRepeatedFiles(expanded, std::move(*keys));
    return expanded;
}

std::vector<std::string> SplitFileList(std::string_view text, bool nulSeparated)
{
    // Names on lines; lines end in LF, CR LF or (old Mac text) CR alone.
    const char separator
        = nulSeparated ? '\0' : (text.find('\n') == std::string_view::npos ? '\r' : '\n');
    std::vector<std::string> names;
    // Room for every name at once: a list of millions of names is not
    // copied while it grows.
    names.reserve(std::size_t(std::count(text.begin(), text.end(), separator)) + 1);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(separator), text.size());
        std::string_view name = text.substr(0, end);
        if (!nulSeparated && name.ends_with('\r'))
            name.remove_suffix(1);
        if (!name.empty())
            names.emplace_back(name);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return names;
}

bool LooksLikeUtf16(std::string_view bytes)
{
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return true;
    const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (std::size_t nul = bytes.find('\0');
         nul != std::string_view::npos && nul + 3 < bytes.size(); nul = bytes.find('\0', nul + 1)) {
        if (nul > 0 && letter(bytes[nul - 1]) && letter(bytes[nul + 1]) && bytes[nul + 2] == '\0'
            && letter(bytes[nul + 3]))
            return true;
    }
    return false;
}

FileListNames ParseFileList(std::string_view bytes, bool nulSeparated)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (LooksLikeUtf16(bytes) || (!nulSeparated && bytes.find('\0') != std::string_view::npos))
        return {{},
            "the file list is UTF-16 text (or holds NUL bytes without -0); write it as UTF-8, "
            "one name a line"};
    return {SplitFileList(bytes, nulSeparated), std::nullopt};
}
