/*
 * Runs "voxacurve limits". It reads one statistics CSV of voxacurve stats and turns its
 * per-frequency statistics into upper and lower limit curves. The rule is either K standard
 * deviations or a LO,HI percentile pair, optionally widened. The two curves are written as
 * upper.EXT and lower.EXT into -o DIR, in the default text format for the table's kind. Rule and
 * -o problems are thrown as usage errors before the file is read; read, parse and write problems
 * go to err with kExitFailed.
 */
#include "tools/voxacurve/LimitsCommand.h"

#include "app/WriteWhole.h"
#include "archive/StatsLimits.h"
#include "tools/voxacurve/Arguments.h"

#include <filesystem>
#include <iostream>

namespace
{

namespace fs = std::filesystem;

double NumberOption(
    const ParsedArguments& parsed, const std::string& option, double min, double max)
{
    // at requires the option to be present, so callers check contains first.
    const std::string& text = parsed.values.at(option);
    const std::optional<double> value = ParseNumberOption(option, text);
    // Both bounds are inclusive: "--sigma 0" and "--sigma 100" pass, while "100.5" is refused.
    if (!value || *value < min || *value > max)
        throw UsageError(option + " must be a number from " + FormatNumber(min, 6) + " to "
            + FormatNumber(max, 6) + ", not \"" + text + "\"");
    return *value;
}

// --percentiles LO,HI: two numbers, the first below the second.
void ReadPercentiles(const std::string& text, LimitRule& rule)
{
    const std::size_t comma = text.find(',');
    const std::optional<double> low = ParseNumber(text.substr(0, comma));
    // Without a comma the high percentile is missing and the text is refused. For example, "5,95"
    // gives 5 and 95, while "95,5" and "50,50" fail the ordering test.
    const std::optional<double> high
        = comma == std::string::npos ? std::nullopt : ParseNumber(text.substr(comma + 1));
    if (!low || !high || !(*low >= 0 && *low < *high && *high <= 100))
        throw UsageError("--percentiles must be LO,HI: two percentiles from 0 to 100, the lower "
                         "first, not \""
            + text + "\"");
    rule.lowPercentile = *low;
    rule.highPercentile = *high;
}

LimitRule RuleOf(const ParsedArguments& parsed)
{
    const bool sigma = parsed.values.contains("--sigma");
    // Equal flags mean both options were given or neither was, and either way is a usage error.
    if (sigma == parsed.values.contains("--percentiles"))
        throw UsageError("give one of --sigma K and --percentiles LO,HI");
    LimitRule rule;
    if (sigma)
        rule.sigma = NumberOption(parsed, "--sigma", 0, 100);
    else
        ReadPercentiles(parsed.values.at("--percentiles"), rule);
    if (parsed.values.contains("--widen"))
        rule.widen = NumberOption(parsed, "--widen", 0, 100);
    return rule;
}

} // namespace

int RunLimits(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    const ParsedArguments parsed = ParseArguments(
        args, {{"--sigma", true}, {"--percentiles", true}, {"--widen", true}, {"-o", true}});
    if (parsed.files.size() != 1)
        throw UsageError("limits reads one STATS.csv");
    const LimitRule rule = RuleOf(parsed);
    const std::string directory = parsed.value("-o", "");
    if (directory.empty())
        throw UsageError("limits needs -o DIR for upper and lower");
    const std::string& source = parsed.files.front();

    std::string text;
    if (const auto readError = ReadWholeFile(source, kMaxTextBytes, text)) {
        err << "voxacurve: " << source << ": " << *readError << '\n';
        return kExitFailed;
    }
    const ParsedStatsTable parsedTable = ParseStatsCsv(text);
    if (parsedTable.error) {
        err << "voxacurve: " << source
            << ": not a statistics CSV of voxacurve stats: " << *parsedTable.error << '\n';
        return kExitFailed;
    }
    const StatsTable& table = parsedTable.table;
    const StatsLimits limits = LimitsFromStats(table, rule);
    // A table the rule cannot use is a usage error, not a failed read.
    if (limits.error)
        throw UsageError(source + ": " + *limits.error);
    // Rows where only one curve counts are left out with a warning; this does not change the exit
    // code.
    if (limits.singleCurveRows > 0)
        err << "voxacurve: " << source << ": " << limits.singleCurveRows
            << (limits.singleCurveRows == 1 ? " frequency" : " frequencies")
            << " where one curve counts (no deviation) left out of the limits\n";

    std::error_code error;
    // create_directories reports no error when the directory already exists.
    fs::create_directories(directory, error);
    if (error) {
        err << "voxacurve: cannot make the directory " << directory << ": " << error.message()
            << '\n';
        return kExitFailed;
    }
    const TextFormat format = DefaultTextFormat(table.kind);
    // The upper curve is written first, and a failed write returns before the lower one is
    // written.
    for (const bool upper : {true, false}) {
        const std::string path
            = (fs::path(directory) / ((upper ? "upper." : "lower.") + TextFormatExtension(format)))
                  .string();
        const std::vector<std::string> comments
            = {DescribeLimitRule(rule, table.kind, upper), "Made of the statistics " + source};
        const std::string limitText
            = FormatCurveText(format, table.kind, comments, upper ? limits.upper : limits.lower);
        if (const auto writeError = WriteWhole(path, BytesOf(limitText), Flush::Lazily)) {
            err << "voxacurve: cannot write " << path << ": " << *writeError << '\n';
            return kExitFailed;
        }
    }
    return kExitOk;
}
