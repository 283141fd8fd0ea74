/*
 * Text rules of the file selection box and the column layout of its list. Names are cut to
 * kMaxTextLength bytes without splitting a UTF-8 sequence. A typed name is cut at the first point
 * of its last path part and given the box's extension. ExistingFileFor then maps it to a listed
 * file, falling back to a case-insensitive match when exactly one listed name fits.
 * ComputeColumnEdges walks the size, date and time columns left to right from a running position,
 * and FormatFileSize groups digits for the size column.
 */
#include "dialogs/FileNameRules.h"

#include <algorithm>

#include "dialogs/DirectoryListing.h"
#include "ui/Rect.h"

namespace
{

// The right edge of one column, from the running position x.
int ColumnEdge(int itemLeft, int x, const ListColumn& c)
{
    // ScreenEdge and LeftEdge columns ignore the running position; only Relative columns build on
    // it, so x 200, width 50 and pos 4 give 254. The sums are done in long long and then clamped,
    // so they cannot overflow int.
    switch (c.offset) {
    case OffsetType::ScreenEdge:
        return c.pos;
    case OffsetType::LeftEdge:
        return ClampToInt(static_cast<long long>(itemLeft) + c.pos);
    case OffsetType::Relative:
        break;
    }
    return ClampToInt(static_cast<long long>(x) + c.width + c.pos);
}

} // namespace

std::string CutName(std::string_view name)
{
    if (name.size() <= kMaxTextLength)
        return std::string(name);
    // UTF-8 continuation bytes have the bit pattern 10xxxxxx.
    const auto isContinuation
        = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    std::size_t end = kMaxTextLength;
    // A sequence is at most 4 bytes: its lead byte lies at most 3 back.
    std::size_t lead = end;
    // Walks back from the byte at the cut over continuation bytes, at most 3 steps. If name[255]
    // is the second byte of a sequence led by name[254], lead stops at 254.
    while (lead > 0 && end - lead < 3 && isContinuation(name[lead]))
        --lead;
    // Only a lead byte (11xxxxxx) moves the cut. If the walk stopped on the cut itself or on an
    // ASCII byte, end stays.
    if (lead < end && static_cast<unsigned char>(name[lead]) >= 0xC0)
        end = lead;
    return std::string(name.substr(0, end));
}

std::size_t TypedNameEnd(std::string_view text)
{
    const std::size_t slash = text.rfind('/');
    const std::size_t lastPart = slash == std::string_view::npos ? 0 : slash + 1;
    // find gives npos when the last part holds no point, and min turns that into the length.
    // "a.b/c.d.ea" has its slash at 3, so the search starts at 4, finds the point at 5, and
    // "a.b/c" remains.
    return std::min(text.find('.', lastPart), text.size());
}

std::string SelectFileResult(std::string_view editText, std::string_view extension)
{
    const std::string text = CutName(editText);
    const std::string_view name = std::string_view(text).substr(0, TypedNameEnd(text));
    // With no '/', rfind gives npos and npos + 1 wraps to 0, so the last part is the whole name.
    const std::string_view lastPart = name.substr(name.rfind('/') + 1);
    // An empty last part covers an empty field and a path ending in '/'; "*" is what remains of
    // the untouched "*.EXT" mask.
    if (lastPart.empty() || lastPart == "*")
        return {};
    // Cut again, because adding the point and the extension can pass the limit.
    return CutName(std::string(name) + "." + std::string(extension));
}

std::string ListedNameFor(const std::string& typed, const std::vector<std::string>& listed)
{
    // An exact match wins even when other listed names differ from it only in case.
    if (std::find(listed.begin(), listed.end(), typed) != listed.end())
        return typed;
    const std::string* found = nullptr;
    for (const std::string& name : listed) {
        if (!EqualIgnoringCase(name, typed))
            continue;
        // A second case-insensitive match makes the choice ambiguous, so the typed name is
        // returned unchanged.
        if (found)
            return typed;
        found = &name;
    }
    return found ? *found : typed;
}

std::string ExistingFileFor(
    const std::string& typed, const std::vector<std::string>& listed, std::string_view mask)
{
    const std::size_t slash = typed.rfind('/');
    if (slash == std::string::npos)
        return ListedNameFor(typed, listed);
    // The folder keeps its trailing '/', so the result is the folder followed directly by the
    // listed name.
    const std::string folder = typed.substr(0, slash + 1);
    // The folder is listed under the mask; if listing throws InputOutputError, the typed name is
    // returned as it is.
    try {
        return folder
            + ListedNameFor(
                typed.substr(slash + 1), ListDirectory(folder, mask, FileTypes::OrdinaryFiles));
    } catch (const InputOutputError&) {
        return typed;
    }
}

std::string ListMask(std::string_view extension)
{
    return CutText("*." + std::string(extension));
}

std::string ProgramDirectoryOf(std::string_view executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    if (slash == std::string_view::npos)
        return {};
    return std::string(executablePath.substr(0, slash + 1));
}

bool IsDirectoryEntry(std::string_view itemText)
{
    return itemText.starts_with('[');
}

std::string_view SizeColumnSample(bool separator)
{
    return separator ? "888,888,888" : "888888888";
}

ColumnEdges ComputeColumnEdges(int itemLeft, int nameWidth, std::optional<int> glyphWidth,
    const ListColumn& size, const ListColumn& date, const ListColumn& time)
{
    // The sum is taken in long long and clamped once, so a large itemLeft plus nameWidth plus
    // glyph saturates at the int range.
    long long start = static_cast<long long>(itemLeft) + nameWidth;
    if (glyphWidth)
        start += *glyphWidth + 6LL;
    int x = ClampToInt(start);

    ColumnEdges edges;
    // Slots and columns pair up by index, so the columns are visited in size, date, time order. A
    // hidden column fills no slot and leaves x for the next one.
    std::optional<int>* const slots[] = {&edges.size, &edges.date, &edges.time};
    const ListColumn* const columns[] = {&size, &date, &time};
    for (std::size_t i = 0; i < 3; ++i) {
        if (!columns[i]->shown)
            continue;
        x = ColumnEdge(itemLeft, x, *columns[i]);
        *slots[i] = x;
    }
    return edges;
}

std::string FormatFileSize(uint64_t bytes, bool separator, std::string_view groupSeparator)
{
    if (!separator)
        return std::to_string(bytes);
    // With the separator, zero gives empty text, as the optional-digit pattern does.
    if (bytes == 0)
        return {};
    const std::string digits = std::to_string(bytes);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes before each digit whose count of digits still to come, itself included,
        // is a multiple of three: 1234567 gets separators before the 2 and the 5, giving
        // 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += groupSeparator;
        out += digits[i];
    }
    return out;
}
