/*
 * Gathers the file names a command reads. ExpandInputFiles takes the command-line names and
 * appends those from a --files-from list, which may be a file, a pipe, or "-" for the given input
 * stream. It then hands them to ExpandCurveNames, which walks directories and drops repeats, and
 * puts the result back into parsed.files. Reading the list is bounded by kMaxTextBytes. Each
 * failure is reported on err and counted in the return value rather than thrown; only -0 without
 * --files-from throws.
 */
#include "tools/voxacurve/InputFiles.h"

#include "app/WriteWhole.h"
#include "archive/ArchiveFiles.h"
#include "curves/CurveFile.h"
#include "curves/NameQuoting.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

namespace
{

// Reads the whole stream into text; the reason in words when it holds more
// than the largest file list.
std::optional<std::string> readFileList(std::istream& in, std::string& text)
{
    // The stream is read in 64 KiB chunks.
    std::string chunk(1 << 16, '\0');
    // The loop goes on while a read fills the chunk, or while a short final read still returned
    // bytes, whose count gcount gives.
    while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
        text.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        // The size is checked after each append, so at most one chunk beyond the limit is held
        // before the text is cleared. Shifting right by 20 gives the limit in whole MiB, rounded
        // down.
        if (text.size() > kMaxTextBytes) {
            text.clear();
            return "larger than " + std::to_string(kMaxTextBytes >> 20)
                + " MiB: not a file list (split it)";
        }
    }
    // Reaching the end sets fail and eof; only bad marks a real read error.
    if (in.bad())
        return "a read error";
    return std::nullopt;
}

// The text of the file list named by --files-from ("-": the standard input),
// or why it cannot be read.
std::optional<std::string> fileListText(
    const std::string& list, std::istream& in, std::string& text)
{
    namespace fs = std::filesystem;
    std::optional<std::string> error;
    if (list == "-")
        error = readFileList(in, text);
    else {
        std::error_code statusError;
        // status follows symbolic links, so a link to a regular file or a pipe is accepted.
        const fs::file_status status = fs::status(list, statusError);
        if (statusError)
            return statusError.message();
        if (fs::is_directory(status))
            return "a directory, not a file list";
        if (!fs::is_regular_file(status) && !fs::is_fifo(status))
            return "neither a regular file nor a pipe";
        std::ifstream file(list, std::ios::binary);
        if (!file)
            return "cannot be opened: " + WhyUnreadable(list);
        std::error_code sizeError;
        // Space is reserved only when the size is known and within the limit. file_size reports an
        // error for a pipe, so nothing is reserved for one.
        if (const auto size = fs::file_size(list, sizeError); !sizeError && size <= kMaxTextBytes)
            text.reserve(size);
        error = readFileList(file, text);
    }
    return error;
}

} // namespace

std::vector<KnownOption> WithFileListOptions(std::vector<KnownOption> known)
{
    known.push_back({"--files-from", true});
    known.push_back({"-0", false});
    return known;
}

int ExpandInputFiles(
    ParsedArguments& parsed, std::istream& in, std::ostream& err, WalkedName wanted)
{
    // parsed.files is moved out, so the command-line names come before the listed ones.
    std::vector<std::string> names = std::move(parsed.files);
    int problems = 0;
    const auto listOption = parsed.values.find("--files-from");
    if (listOption == parsed.values.end()) {
        if (parsed.has("-0"))
            throw UsageError("-0 reads the names of --files-from; give --files-from FILE or -");
    } else {
        const std::string& list = listOption->second;
        std::string text;
        // The list is parsed even after a problem. Its text is then empty after the size limit, or
        // holds what was read before a read error.
        if (const auto error = fileListText(list, in, text)) {
            err << "voxacurve: " << QuotedName(list) << ": the file list cannot be read: " << *error
                << '\n';
            ++problems;
        }
        FileListNames listed = ParseFileList(text, parsed.has("-0"));
        if (listed.refusal) {
            err << "voxacurve: " << QuotedName(list) << ": " << *listed.refusal << '\n';
            ++problems;
        }
        // The list text is released before the directory walk.
        text = {};
        if (names.empty())
            names = std::move(listed.names);
        else
            names.insert(names.end(), std::make_move_iterator(listed.names.begin()),
                std::make_move_iterator(listed.names.end()));
    }
    ArchiveFiles expanded = ExpandCurveNames(std::move(names), wanted);
    for (const std::string& problem : expanded.problems)
        err << "voxacurve: " << problem << '\n';
    for (const std::string& repeat : expanded.repeats)
        err << "voxacurve: " << repeat << '\n';
    parsed.files = std::move(expanded.files);
    // Repeats are reported on err but not counted; only the problems are.
    return problems + static_cast<int>(expanded.problems.size());
}
