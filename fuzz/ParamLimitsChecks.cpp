/*
 * Checks the parameter-limits reader and the judgement built on its ranges. A refusal must carry
 * words. Read ranges must name a known parameter once, have at least one end, and not have low
 * above high. Written out again, they must read back identical. A unit with every parameter set to
 * one value is then judged at each end, the next double on either side of it, and 0. Its results,
 * words and JSON must agree with a direct comparison.
 */
#include "fuzz/ParamLimitsChecks.h"

#include "archive/ParamsReport.h"

#include <cmath>
#include <string_view>

namespace
{

std::string Written(const std::vector<ParamRange>& ranges)
{
    std::string text;
    for (const ParamRange& r : ranges)
        text += std::string(text.empty() ? "" : ",") + ParamNames()[r.parameter].name + "="
            + (r.low ? FormatNumber(*r.low, 17) : "") + ":"
            + (r.high ? FormatNumber(*r.high, 17) : "");
    return text;
}

bool SameRanges(const std::vector<ParamRange>& a, const std::vector<ParamRange>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].parameter != b[i].parameter || a[i].low != b[i].low || a[i].high != b[i].high)
            return false;
    return true;
}

// A unit whose every parameter is value, judged on the ranges: each range
// must say within exactly where value lies in it.
std::optional<std::string> CheckJudgement(const std::vector<ParamRange>& ranges, double value)
{
    ParamValues unit;
    unit.values.assign(ParamNames().size(), value);
    const std::vector<RangeResult> results = JudgeParams(unit, ranges);
    bool all = true;
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const ParamRange& r = ranges[i];
        // Both ends are inclusive, and an absent end is unbounded.
        const bool within = (!r.low || value >= *r.low) && (!r.high || value <= *r.high);
        // The margin must be at least 0 exactly when the value is within, so a margin of exactly 0
        // counts as within.
        if (results[i].within != within || (results[i].margin >= 0) != within)
            return "judged wrongly at " + FormatNumber(value, 17);
        all = all && within;
    }
    const std::string words = JudgementWords(ranges, results);
    const std::string json = JudgementJson(ranges, results);
    // The words must start with "pass" and the JSON with a pass result member exactly when every
    // range holds the value.
    if (words.starts_with("pass") != all || (json.find("\"result\": \"pass\"") == 0) != all)
        return "the words or JSON of the judgement disagree with the ranges";
    return std::nullopt;
}

} // namespace

std::optional<std::string> CheckParamLimitsInput(std::span<const unsigned char> bytes)
{
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    const auto parsed = ParseParamLimits(text);
    if (const auto* why = std::get_if<std::string>(&parsed))
        return why->empty() ? std::optional<std::string>("refused without words") : std::nullopt;
    const auto& ranges = std::get<std::vector<ParamRange>>(parsed);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        const ParamRange& r = ranges[i];
        if (r.parameter >= ParamNames().size() || (!r.low && !r.high)
            || (r.low && r.high && *r.low > *r.high))
            return "a range that cannot be judged";
        for (std::size_t j = 0; j < i; ++j)
            if (ranges[j].parameter == r.parameter)
                return "a parameter named twice";
    }
    const auto again = ParseParamLimits(Written(ranges));
    if (!std::holds_alternative<std::vector<ParamRange>>(again)
        || !SameRanges(std::get<std::vector<ParamRange>>(again), ranges))
        return "the ranges written again read back otherwise";
    // An end itself lies within its range and the next double on its outer side lies outside, so
    // each boundary is tried from both sides.
    for (const ParamRange& r : ranges)
        for (const std::optional<double>& end : {r.low, r.high})
            if (end)
                for (const double value :
                    {*end, std::nextafter(*end, -INFINITY), std::nextafter(*end, INFINITY)})
                    if (const auto problem = CheckJudgement(ranges, value))
                        return problem;
    // The judgement at 0 also runs when there are no ranges, and then the words must still say
    // pass.
    return CheckJudgement(ranges, 0.0);
}
