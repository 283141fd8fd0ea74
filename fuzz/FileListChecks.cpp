/*
 * Fuzz checks for ParseFileList. The low bit of the first input byte picks NUL-separated or
 * line-separated names, and the rest is the list. The parser must refuse exactly the lists that
 * MustBeRefused picks out: UTF-16 by byte order mark or by letters between NULs, or a line list
 * that holds a NUL. Such a refusal must have words naming UTF-16 and must give no names. An
 * accepted list must give non-empty names, free of NULs and line ends, that appear in the list in
 * order. Its names must not change when one leading UTF-8 mark is dropped, and must come back the
 * same after being joined again with each fitting separator, with and without a mark.
 */
#include "fuzz/FileListChecks.h"

#include "archive/ArchiveFiles.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace
{

using Problem = std::optional<std::string>;
using Names = std::vector<std::string>;

// The UTF-8 byte order mark, which the checks skip once at the start of a list.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// Whether three ASCII letters stand apart by single NUL bytes, as ASCII
// text does in UTF-16.
bool HoldsLettersBetweenNuls(std::string_view list)
{
    // The extra test keeps the check to ASCII letters, whatever isalpha says of bytes above 0x7F.
    const auto letter = [](unsigned char c) { return std::isalpha(c) && c < 0x80; };
    // Needs five bytes: letter, NUL, letter, NUL, letter. "a\0b\0c" matches; "ab\0c" does not.
    for (std::size_t i = 0; i + 5 <= list.size(); ++i) {
        if (letter(list[i]) && list[i + 1] == '\0' && letter(list[i + 2]) && list[i + 3] == '\0'
            && letter(list[i + 4]))
            return true;
    }
    return false;
}

// Whether the list must be refused: UTF-16 by its byte order mark (after a
// UTF-8 one) or its NULs between letters, or a NUL byte in a line list.
bool MustBeRefused(std::string_view list, bool nulSeparated)
{
    // Only one UTF-8 mark is skipped, so a UTF-16 mark right after it still refuses the list.
    if (list.starts_with(kUtf8Mark))
        list.remove_prefix(kUtf8Mark.size());
    return list.starts_with("\xFF\xFE") || list.starts_with("\xFE\xFF")
        || HoldsLettersBetweenNuls(list)
        || (!nulSeparated && list.find('\0') != std::string_view::npos);
}

Problem CheckRefusal(const FileListNames& listed, std::string_view list, bool nulSeparated)
{
    // The parser must refuse exactly when MustBeRefused does; each kind of mismatch gets its own
    // wording.
    if (listed.refusal.has_value() != MustBeRefused(list, nulSeparated))
        return listed.refusal ? "a list refused that is neither UTF-16 nor NUL in lines"
                              : "a UTF-16 list or a line list with NUL bytes accepted";
    // A refusal must name UTF-16, hold more than one word, and come with no names.
    if (listed.refusal
        && (listed.refusal->find("UTF-16") == std::string::npos
            || listed.refusal->find(' ') == std::string::npos || !listed.names.empty()))
        return "a refusal without words that say why, or with names";
    return std::nullopt;
}

Problem CheckNames(const Names& names, std::string_view list, bool nulSeparated)
{
    // A list with no '\n' separates lines by '\r' alone, so a '\r' inside a name counts as a line
    // end there; when '\n' is present, a name may keep a '\r'.
    const bool crLines = list.find('\n') == std::string_view::npos;
    // Past the byte order mark: found at the list's start, it would have
    // been kept in the first name.
    std::size_t from = list.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
    for (const std::string& name : names) {
        if (name.empty())
            return "an empty name";
        if (name.find('\0') != std::string::npos)
            return "a name that holds a NUL byte";
        if (!nulSeparated
            && (name.find('\n') != std::string::npos
                || (crLines && name.find('\r') != std::string::npos)))
            return "a name of a line list that holds a line end";
        // Each search starts after the previous name, so the names must appear in the list in the
        // same order and must not overlap.
        from = list.find(name, from);
        if (from == std::string_view::npos)
            return "a name that is not in the list in its order (or holds its byte order mark): "
                + name.substr(0, 100);
        from += name.size();
    }
    return std::nullopt;
}

// The separator goes before each name and once after the last: {"a", "b"} with "\n" gives
// "\na\nb\n". The round trip therefore also requires empty lines to give no names.
std::string Joined(const Names& names, std::string_view separator)
{
    std::string list;
    for (const std::string& name : names)
        list.append(separator).append(name);
    return list.append(separator);
}

// The separators that may join the names again.
std::vector<std::string_view> Separators(const Names& names, bool nulSeparated)
{
    // A NUL list is joined only by a single NUL; the explicit length is needed because "\0" alone
    // would give an empty view.
    if (nulSeparated)
        return {std::string_view("\0", 1)};
    // "\r\n" is always tried. "\n" is tried only when no name ends in '\r', which that separator
    // would turn into "\r\n". "\r" is tried only when no name holds a '\r'.
    std::vector<std::string_view> separators {"\r\n"};
    if (std::none_of(
            names.begin(), names.end(), [](const std::string& n) { return n.ends_with('\r'); }))
        separators.push_back("\n");
    if (std::none_of(names.begin(), names.end(),
            [](const std::string& n) { return n.find('\r') != std::string::npos; }))
        separators.push_back("\r");
    return separators;
}

Problem CheckRoundTrip(const Names& names, bool nulSeparated)
{
    for (const std::string_view separator : Separators(names, nulSeparated)) {
        const std::string list = Joined(names, separator);
        // Each joining is tried bare and after one UTF-8 mark, and both must give the same names
        // back.
        for (const std::string& marked : {list, std::string(kUtf8Mark) + list}) {
            const FileListNames again = ParseFileList(marked, nulSeparated);
            // Joined names can themselves look like UTF-16, with letters between NULs in a NUL
            // list; then refusal is the required answer.
            if (MustBeRefused(marked, nulSeparated)) {
                if (!again.refusal)
                    return "names joined again as UTF-16 text accepted";
            } else if (again.refusal || again.names != names)
                return "names joined again that do not give back the same names";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> CheckFileListInput(std::span<const unsigned char> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    // An odd first byte selects NUL separation.
    const bool nulSeparated = bytes[0] & 1;
    const std::string_view list(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
    const FileListNames listed = ParseFileList(list, nulSeparated);
    if (const Problem p = CheckRefusal(listed, list, nulSeparated))
        return p;
    // A refused list has no names left to check.
    if (listed.refusal)
        return std::nullopt;
    if (const Problem p = CheckNames(listed.names, list, nulSeparated))
        return p;
    // (A second mark stays: the list without the first would lose it too.)
    const std::string_view unmarked = list.substr(std::min(list.size(), kUtf8Mark.size()));
    // Dropping the first UTF-8 mark must leave the names unchanged. min keeps substr in range, so
    // a list shorter than the mark gives an empty view.
    if (list.starts_with(kUtf8Mark) && !unmarked.starts_with(kUtf8Mark)
        && ParseFileList(unmarked, nulSeparated).names != listed.names)
        return "a list whose UTF-8 byte order mark changes its names";
    // Finally the accepted names are joined again and parsed back.
    return CheckRoundTrip(listed.names, nulSeparated);
}
