/*
 * Turns each unit's parameter values into a text line, a JSON object or a CSV row, and judges them
 * against production ranges in words or JSON. It also keeps a running tally of passed, failed and
 * refused units, and gives per-parameter statistics for the batch. Every per-unit writer walks the
 * parameters through ForEachColumn, so the printed columns follow ParamNames order, filtered by
 * the run's ParamColumns, and each value is found at the same index. A missing or non-finite value
 * prints as n/a in text, null in JSON and an empty field in CSV. The judgement functions and
 * ParamsTally::Add take results in the order of the ranges they were judged on.
 */
#include "archive/ParamsReport.h"

#include "archive/CurveStats.h"
#include "curves/NameQuoting.h"

#include <cmath>
#include <cstdio>

namespace
{

// NaN, which stands for a value the unit lacks, and infinities print as n/a rather than as a
// number.
std::string Shown(double value)
{
    return std::isfinite(value) ? FormatNumber(value, 4) : "n/a";
}

// JSON cannot hold NaN or infinity, so those become null; finite values get nine significant
// digits.
std::string Json(double value)
{
    return std::isfinite(value) ? FormatNumber(value, 9) : "null";
}

// A parameter whose unit is the empty string gets the bare number, with no trailing space.
std::string WithUnit(const std::string& number, const ParamName& name)
{
    return *name.unit ? number + " " + name.unit : number;
}

// One decimal of a percentage: 0.75 gives 75.0; snprintf truncates rather than overruns if the
// text were longer than the buffer.
std::string Percent(double fraction)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", 100.0 * fraction);
    return text;
}

// Every parameter the run has, with its index into ParamNames.
template <typename Visit> void ForEachColumn(ParamColumns columns, Visit visit)
{
    // The index handed to visit is the position in ParamNames, not a count of printed columns, so
    // it indexes ParamValues::values directly.
    const auto& names = ParamNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (columns.Has(names[i]))
            visit(i, names[i]);
}

// count is how many units had a finite value. When none did, mean and deviation stay NaN and
// percentiles stays empty, so the writers, which loop over s.percentiles, write no percentile
// values.
struct Statistic {
    std::size_t count = 0;
    double mean = NAN, deviation = NAN;
    std::vector<double> percentiles;
};

// Gathers the parameter's finite values from every unit, skipping units that lack it, and narrows
// them to float for the CurveStats helpers. ExactMean, SampleDeviation and Percentile then all
// work on that one list.
Statistic StatisticOf(
    std::span<const ParamValues> units, std::size_t parameter, std::span<const double> percentiles)
{
    std::vector<float> values;
    for (const ParamValues& unit : units)
        if (const auto& v = unit.values[parameter]; v && std::isfinite(*v))
            values.push_back(static_cast<float>(*v));
    Statistic s;
    s.count = values.size();
    // Returns before the helpers are called with an empty list.
    if (values.empty())
        return s;
    s.mean = ExactMean(values);
    s.deviation = SampleDeviation(values, s.mean);
    for (const double p : percentiles)
        s.percentiles.push_back(Percentile(values, p));
    return s;
}

// A name as a CSV field: quoted, with its quotes doubled, where it holds a
// comma, a quote or a line end.
std::string CsvField(const std::string& text)
{
    // A name without those characters passes unchanged; a"b becomes "a""b" inside outer quotes.
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

std::string PercentileName(double p)
{
    // Names each percentile column p followed by the percentile to six significant digits; text,
    // JSON and CSV all use this same name.
    return "p" + FormatNumber(p, 6);
}

} // namespace

// After re it notes whether Re was given or estimated, taken from the free-air fit rather than
// from the values.
std::string FormatParamsLine(const std::string& name, const FreeAirParameters& free,
    const ParamValues& unit, ParamColumns columns)
{
    std::string line = QuotedName(name) + ":";
    ForEachColumn(columns, [&](std::size_t i, const ParamName& param) {
        line += (i == 0 ? " " : ", ") + std::string(param.name) + " "
            + WithUnit(Shown(unit.values[i].value_or(NAN)), param);
        // Matched by name, so the note follows re wherever it sits in ParamNames.
        if (std::string_view(param.name) == "re")
            line += free.reGiven ? " (given)" : " (estimated)";
    });
    return line;
}

// The parameters object is closed but the outer object is left open; the caller appends judgement
// members and the closing brace.
std::string FormatParamsJsonOpen(const std::string& name, const FreeAirParameters& free,
    const ParamValues& unit, ParamColumns columns)
{
    std::string json = "{\"name\": " + JsonName(name)
        + ", \"reGiven\": " + (free.reGiven ? "true" : "false") + ", \"parameters\": {";
    ForEachColumn(columns, [&](std::size_t i, const ParamName& param) {
        json += (i == 0 ? "\"" : ", \"") + std::string(param.name)
            + "\": " + Json(unit.values[i].value_or(NAN));
    });
    return json + "}";
}

// Must be called with the same ParamColumns as ParamsCsvRow, including the extra re given column,
// or the header and the rows fall out of step.
std::string ParamsCsvHeader(ParamColumns columns)
{
    std::string header = "name";
    ForEachColumn(columns, [&](std::size_t, const ParamName& param) {
        header += "," + std::string(param.name)
            + (*param.unit ? " (" + std::string(param.unit) + ")" : "");
        if (std::string_view(param.name) == "re")
            header += ",re given";
    });
    return header + "\n";
}

std::string ParamsCsvRow(const std::string& name, const FreeAirParameters& free,
    const ParamValues& unit, ParamColumns columns)
{
    std::string row = CsvField(name);
    ForEachColumn(columns, [&](std::size_t i, const ParamName& param) {
        const double v = unit.values[i].value_or(NAN);
        // An absent or non-finite value leaves the field empty, so the row keeps its column count.
        row += "," + (std::isfinite(v) ? FormatNumber(v, 9) : std::string());
        if (std::string_view(param.name) == "re")
            row += free.reGiven ? ",yes" : ",no";
    });
    return row + "\n";
}

// True for an empty vector, so a unit judged against no ranges counts as passed.
bool AllWithin(const std::vector<RangeResult>& results)
{
    for (const RangeResult& r : results)
        if (!r.within)
            return false;
    return true;
}

// Walks ranges and results in step, so the results must come from JudgeParams with the same ranges
// in the same order. Every range adds its value and margin to margins; those not within also add a
// clause to beyond, and any clause in beyond makes the verdict fail.
std::string JudgementWords(
    const std::vector<ParamRange>& ranges, const std::vector<RangeResult>& results)
{
    std::string beyond, margins;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const ParamName& param = ParamNames()[ranges[i].parameter];
        const RangeResult& r = results[i];
        const std::string value = WithUnit(Shown(r.value.value_or(NAN)), param);
        margins += (i ? ", " : "") + std::string(param.name) + " " + value + " (margin "
            + WithUnit(Shown(r.margin), param) + ")";
        if (r.within)
            continue;
        // The side is below only when a value lies under a present low end; every other failure, a
        // missing value included, takes the above wording. Example: qts 0.45 against 0.30:0.42 has
        // margin -0.03 and reads qts 0.45 above 0.42 by 0.03.
        const bool below = ranges[i].low && r.value && *r.value < *ranges[i].low;
        beyond += (beyond.empty() ? "" : ", ") + std::string(param.name) + " " + value
            + (below ? " below " + FormatNumber(*ranges[i].low, 9)
                     : " above " + FormatNumber(ranges[i].high.value_or(NAN), 9))
            + " by " + WithUnit(Shown(-r.margin), param);
    }
    // A fail lists the out-of-range clauses first, then all margins after a semicolon.
    return beyond.empty() ? "pass; " + margins : "fail: " + beyond + "; " + margins;
}

// Yields members, not a whole object, to follow FormatParamsJsonOpen's output; an open end of a
// range becomes null, and the verdict comes from AllWithin as in the text form.
std::string JudgementJson(
    const std::vector<ParamRange>& ranges, const std::vector<RangeResult>& results)
{
    std::string json = std::string("\"result\": \"") + (AllWithin(results) ? "pass" : "fail")
        + "\", \"limits\": {";
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const ParamRange& range = ranges[i];
        json += (i ? ", \"" : "\"") + std::string(ParamNames()[range.parameter].name)
            + "\": {\"value\": " + Json(results[i].value.value_or(NAN))
            + ", \"low\": " + (range.low ? Json(*range.low) : "null")
            + ", \"high\": " + (range.high ? Json(*range.high) : "null")
            + ", \"within\": " + (results[i].within ? "true" : "false")
            + ", \"margin\": " + Json(results[i].margin) + "}";
    }
    return json + "}";
}

// Keeps its own copy of the ranges for the parameter names of the report; fails_ holds one counter
// per range.
ParamsTally::ParamsTally(const std::vector<ParamRange>& ranges)
    : ranges_(ranges)
    , fails_(ranges.size(), 0)
{
}

// A unit passes only when every result is within. Each result outside adds one to its range's
// counter, so a unit failing two ranges counts once in failed_ and once in each of two counters.
// results must not be longer than the ranges given to the constructor.
void ParamsTally::Add(const std::vector<RangeResult>& results)
{
    (AllWithin(results) ? passed_ : failed_) += 1;
    for (std::size_t i = 0; i < results.size(); ++i)
        fails_[i] += results[i].within ? 0 : 1;
}

// Refused units count toward the total but not toward the yield, which is passed over judged.
// Example: 3 pass, 1 fail and 2 refused reads judged 6 units, then yield 75.0 % (3 of 4 judged).
std::string ParamsTally::Lines() const
{
    const std::size_t units = passed_ + failed_ + refused_;
    std::string lines = "judged " + std::to_string(units) + (units == 1 ? " unit: " : " units: ")
        + std::to_string(passed_) + " pass, " + std::to_string(failed_) + " fail, "
        + std::to_string(refused_) + " refused or unreadable\n";
    const std::size_t judged = passed_ + failed_;
    // With no pass or fail there is nothing to divide by; refusals alone end here.
    if (judged == 0)
        return lines + "yield: no unit judged\n";
    lines += "yield " + Percent(double(passed_) / double(judged)) + " % (" + std::to_string(passed_)
        + " of " + std::to_string(judged) + " judged); fails per parameter:";
    for (std::size_t i = 0; i < ranges_.size(); ++i)
        lines += std::string(i ? ", " : " ") + ParamNames()[ranges_[i].parameter].name + " "
            + std::to_string(fails_[i]);
    return lines + "\n";
}

// checked counts every unit seen and judged leaves out the refused ones; yield is a fraction here
// (0.75), where Lines prints a percentage.
std::string ParamsTally::JsonMembers() const
{
    const std::size_t judged = passed_ + failed_;
    std::string json = "\"checked\": " + std::to_string(judged + refused_)
        + ", \"pass\": " + std::to_string(passed_) + ", \"fail\": " + std::to_string(failed_)
        + ", \"refused\": " + std::to_string(refused_) + ", \"judged\": " + std::to_string(judged)
        + ", \"yield\": " + (judged ? Json(double(passed_) / double(judged)) : "null")
        + ", \"failsPerParameter\": {";
    for (std::size_t i = 0; i < ranges_.size(); ++i)
        json += (i ? ", \"" : "\"") + std::string(ParamNames()[ranges_[i].parameter].name)
            + "\": " + std::to_string(fails_[i]);
    return json + "}";
}

// One line per parameter the run has, each computed afresh over all units; a unit lacking a value
// lowers the count rather than entering as zero.
std::string ParamsStatsText(
    std::span<const ParamValues> units, ParamColumns columns, std::span<const double> percentiles)
{
    std::string text;
    ForEachColumn(columns, [&](std::size_t i, const ParamName& param) {
        const Statistic s = StatisticOf(units, i, percentiles);
        text += std::string(param.name) + ": count " + std::to_string(s.count) + ", mean "
            + WithUnit(Shown(s.mean), param) + ", std " + WithUnit(Shown(s.deviation), param);
        for (std::size_t p = 0; p < s.percentiles.size(); ++p)
            text += ", " + PercentileName(percentiles[p]) + " "
                + WithUnit(Shown(s.percentiles[p]), param);
        text += "\n";
    });
    return text;
}

std::string ParamsStatsJson(std::span<const ParamValues> units, ParamColumns columns,
    std::span<const double> percentiles, std::size_t refused)
{
    std::string json = "{\"statistics\": [";
    // first chooses the separator, so the array's commas do not depend on which parameter index is
    // visited first.
    bool first = true;
    ForEachColumn(columns, [&](std::size_t i, const ParamName& param) {
        const Statistic s = StatisticOf(units, i, percentiles);
        json += std::string(first ? "\n  " : ",\n  ") + "{\"parameter\": \"" + param.name
            + "\", \"unit\": \"" + param.unit + "\", \"count\": " + std::to_string(s.count)
            + ", \"mean\": " + Json(s.mean) + ", \"std\": " + Json(s.deviation);
        for (std::size_t p = 0; p < s.percentiles.size(); ++p)
            json += ", \"" + PercentileName(percentiles[p]) + "\": " + Json(s.percentiles[p]);
        json += "}";
        first = false;
    });
    // units is every unit passed in, and refused comes from the caller, for the units left out of
    // units.
    return json + "\n], \"units\": " + std::to_string(units.size())
        + ", \"refused\": " + std::to_string(refused) + "}\n";
}

// Columns are parameter, unit, count, mean, std and one per requested percentile; a non-finite
// statistic leaves its field empty.
std::string ParamsStatsCsv(
    std::span<const ParamValues> units, ParamColumns columns, std::span<const double> percentiles)
{
    std::string csv = "parameter,unit,count,mean,std";
    for (const double p : percentiles)
        csv += "," + PercentileName(p);
    csv += "\n";
    const auto number = [](double v) { return std::isfinite(v) ? FormatNumber(v, 9) : ""; };
    ForEachColumn(columns, [&](std::size_t i, const ParamName& param) {
        const Statistic s = StatisticOf(units, i, percentiles);
        csv += std::string(param.name) + "," + param.unit + "," + std::to_string(s.count) + ","
            + number(s.mean) + "," + number(s.deviation);
        for (const double v : s.percentiles)
            csv += "," + number(v);
        csv += "\n";
    });
    return csv;
}
