/*
 * Handles import's options for curve texts and reads a name either as a curve text or as a curve
 * file. WithCurveTextOptions adds the option names for ParseArguments, CurveTextOptionsOf checks
 * their values, and ReadAnyCurve uses them when reading.
 */
#include "tools/voxacurve/TextCurves.h"

#include "curves/CurveInfo.h"

#include <cstdint>

namespace
{

// "--columns F,M": two 1-based numbers or names of the header row.
ColumnChoice ColumnChoiceOf(const std::string& option)
{
    // No --columns gives an empty choice.
    if (option.empty())
        return {};
    // Splits at the first comma. Both parts must be non-empty, other than "0", and free of commas.
    // So "1,3" gives {"1", "3"}, while "1,2,3", ",2" and "0,2" throw.
    const std::size_t comma = option.find(',');
    const auto valid = [](const std::string& column) {
        return !column.empty() && column != "0" && column.find(',') == std::string::npos;
    };
    if (comma == std::string::npos || !valid(option.substr(0, comma))
        || !valid(option.substr(comma + 1)))
        throw UsageError("--columns must be two columns, 1-based numbers or names of the "
                         "header row, as F,M: not \""
            + option + "\"");
    return {option.substr(0, comma), option.substr(comma + 1)};
}

} // namespace

std::vector<KnownOption> WithCurveTextOptions(std::vector<KnownOption> known)
{
    known.push_back({"--rate", true});
    known.push_back({"--length", true});
    known.push_back({"--columns", true});
    return known;
}

CurveTextOptions CurveTextOptionsOf(const ParsedArguments& parsed)
{
    CurveTextOptions options;
    ImportSettings& settings = options.settings;
    // Default 48000, range 1 to INT32_MAX.
    settings.sampleRate = static_cast<int32_t>(
        ParseIntegerOption("--rate", parsed.value("--rate", "48000"), 1, INT32_MAX));
    // Default 65536, range 2 to kMaxTransformLength, and it must be even: 1001 is refused.
    settings.transformLength = static_cast<int32_t>(
        ParseIntegerOption("--length", parsed.value("--length", "65536"), 2, kMaxTransformLength));
    if (settings.transformLength % 2 != 0)
        throw UsageError("--length must be even");
    settings.serialResistor = SerialResistorOf(parsed);
    options.columns = ColumnChoiceOf(parsed.value("--columns", ""));
    return options;
}

std::variant<std::pair<CurveFile, CurveKind>, std::string> ReadAnyCurve(
    const std::string& name, const CurveTextOptions& texts)
{
    // Text names are tried first; a failed text read returns its error as the reason.
    if (IsCurveTextName(name)) {
        TextCurve text = ReadTextCurve(name, texts);
        if (text.error)
            return *text.error;
        return std::pair(std::move(text.file), text.kind);
    }
    const std::optional<CurveKind> kind = CurveKindOfName(name);
    if (!kind)
        return std::string(
            "not a curve file name (EE, EA, AE, AA or OHM) nor a curve text (frd, zma, csv, txt)");
    // The curve file is returned as read, with no refusal check here.
    return std::pair(ReadCurveFile(name), *kind);
}
