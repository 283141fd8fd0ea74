#pragma once
// Whole archives of curve files: directories walked for the files the
// viewer reads, and lists of file names as find and xargs exchange them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ArchiveFiles {
    std::vector<std::string> files; // in the order to read them
    std::vector<std::string> problems; // "PATH: reason" for what could not be walked
    // "NAME: reached again as OTHER, counted once" for each name a file
    // reached before was reached by again ("... as OTHER 3 times, ...").
    std::vector<std::string> repeats;
};

// Which files a walk takes, by their name (the last path component).
using WalkedName = bool (*)(const std::string& name);

// A name whose extension names a curve kind (CurveKindOfName).
bool IsCurveFileName(const std::string& name);

// The curve files under a directory, at any depth: every entry other than a
// directory whose name the walk takes (by default: whose extension names a
// curve kind, letter case ignored; a broken link or a FIFO too, so that
// reading it reports it), sorted by
// their path's bytes so every run sees them in the same order. Links to
// directories are not followed (a link back up would never end). A
// directory that cannot be listed is a problem; the rest is still walked.
// The walk holds no open directory while it descends, so that the depth of
// the tree is not bounded by the number of files a process may open.
ArchiveFiles WalkCurveDirectory(const std::string& directory, WalkedName wanted = IsCurveFileName);

// Each name as given, except that a directory is replaced by the curve
// files under it (WalkCurveDirectory, taking the names wanted); a file reached again (the same
// device and inode: a name given twice, a directory given twice, a link to a
// file of the archive) is kept once, at its first place, and said so in
// repeats. Names that do not exist are kept for their readers to refuse.
// Beside the names it holds a key of 24 bytes per name of an existing file,
// so that a list of millions of names needs memory in proportion to its
// length; a name repeated right after itself is looked up once.
ArchiveFiles ExpandCurveNames(std::vector<std::string> names, WalkedName wanted = IsCurveFileName);

// The names of a file list: one per line (lines end in "\n", "\r\n", or "\r"
// alone in a text without "\n"),
// or separated by NUL bytes when nulSeparated (as find -print0 writes).
// Empty names are skipped.
std::vector<std::string> SplitFileList(std::string_view text, bool nulSeparated);

// A file list read: its names, or why it is refused.
struct FileListNames {
    std::vector<std::string> names;
    std::optional<std::string> refusal; // in words; there are no names then
};

// Whether bytes are UTF-16 text: they start with its byte order mark, or
// hold NUL bytes between ASCII letters ("a\0b\0c"), as UTF-16 holds ASCII
// names without a mark. (Only one-letter names give that in a NUL-separated
// list; find -print0 writes "./a".)
bool LooksLikeUtf16(std::string_view bytes);

// The names of a file list's bytes: a UTF-8 byte order mark at its start is
// dropped; a list that LooksLikeUtf16, or holds NUL bytes when it is not
// nulSeparated, is refused; otherwise SplitFileList.
FileListNames ParseFileList(std::string_view bytes, bool nulSeparated);
