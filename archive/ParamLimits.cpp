/*
 * Parses comma-separated "NAME=LO:HI" limits on driver parameters and judges a unit's parameter
 * values against them. The position of a name in ParamNames is the shared index: RangeOf stores
 * it, ValuesOf writes the values in that order, and JudgeParams reads them by it. The mass
 * parameters are converted to grams, mm/N and litres, so the limits are written in those units.
 */
#include "archive/ParamLimits.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{

std::optional<double> NumberOf(std::string_view text)
{
    double value = 0;
    // The whole text must be the number: "1.5x" leaves end short of the text and gives nothing.
    // Parsed infinities and NaN are refused by the finiteness test.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()
        || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string Quoted(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// One "NAME=LO:HI" item, or why not.
std::variant<ParamRange, std::string> RangeOf(std::string_view item)
{
    const std::size_t equals = item.find('=');
    // The colon is looked for after the '=', so "a:b=1:2" splits at the second colon.
    const std::size_t colon = item.find(':', equals == item.npos ? 0 : equals);
    if (equals == item.npos || colon == item.npos)
        return "each limit is NAME=LO:HI (either end may be left empty), not " + Quoted(item);
    const std::string_view name = item.substr(0, equals);
    const auto& names = ParamNames();
    const auto found = std::find_if(
        names.begin(), names.end(), [&](const ParamName& p) { return name == p.name; });
    if (found == names.end()) {
        std::string known;
        for (const ParamName& p : names)
            known += std::string(known.empty() ? "" : ", ") + p.name;
        return "no parameter is named " + Quoted(name) + ": the names are " + known;
    }
    ParamRange range;
    range.parameter = static_cast<std::size_t>(found - names.begin());
    const std::string_view low = item.substr(equals + 1, colon - equals - 1);
    const std::string_view high = item.substr(colon + 1);
    // An empty end stays unset and means open, so "qts=:0.5" bounds only from above.
    if (!low.empty() && !(range.low = NumberOf(low)))
        return "the lower end of " + std::string(name) + " is no number: " + Quoted(low);
    if (!high.empty() && !(range.high = NumberOf(high)))
        return "the upper end of " + std::string(name) + " is no number: " + Quoted(high);
    if (!range.low && !range.high)
        return "the limit of " + std::string(name) + " has no end: give LO:HI, LO: or :HI";
    // Equal ends are accepted, which allows a range of a single value.
    if (range.low && range.high && *range.low > *range.high)
        return "the limit of " + std::string(name) + " runs from " + std::string(low) + " down to "
            + std::string(high) + ": give the lower end first";
    return range;
}

} // namespace

const std::vector<ParamName>& ParamNames()
{
    // The order must match the values that ValuesOf pushes.
    static const std::vector<ParamName> names = {
        {"fs", "Hz", false, false},
        {"zmax", "Ohm", false, false},
        {"re", "Ohm", false, false},
        {"r0", "", false, false},
        {"f1", "Hz", false, false},
        {"f2", "Hz", false, false},
        {"qms", "", false, false},
        {"qes", "", false, false},
        {"qts", "", false, false},
        {"deviation", "%", false, false},
        {"fs_loaded", "Hz", true, false},
        {"mms", "g", true, false},
        {"cms", "mm/N", true, false},
        {"bl", "T m", true, false},
        {"vas", "l", true, true},
    };
    return names;
}

ParamValues ValuesOf(const FreeAirParameters& free, const std::optional<MassParameters>& mass)
{
    ParamValues unit;
    unit.values = {free.fs, free.zmax, free.re, free.r0, free.f1, free.f2, free.qms, free.qes,
        free.qts, free.modelDeviation};
    if (mass) {
        unit.values.push_back(mass->loadedFs);
        // kg to g; the next line turns m/N into mm/N, and the vas line turns m^3 into litres, each
        // by a factor of 1e3.
        unit.values.push_back(mass->mms * 1e3);
        unit.values.push_back(mass->cms * 1e3);
        unit.values.push_back(mass->bl);
        unit.values.push_back(mass->vas ? std::optional(*mass->vas * 1e3) : std::nullopt);
    }
    // Without mass parameters the resize pads the values with empty entries, so the mass names
    // carry no value.
    unit.values.resize(ParamNames().size());
    return unit;
}

std::variant<std::vector<ParamRange>, std::string> ParseParamLimits(std::string_view text)
{
    std::vector<ParamRange> ranges;
    // Empty text is refused; a trailing comma leaves an empty last item, which RangeOf refuses.
    if (text.empty())
        return std::string("no limit given: write NAME=LO:HI,NAME=LO:HI,...");
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const auto range = RangeOf(text.substr(start, end - start));
        if (const auto* why = std::get_if<std::string>(&range))
            return *why;
        const ParamRange& added = std::get<ParamRange>(range);
        for (const ParamRange& earlier : ranges)
            if (earlier.parameter == added.parameter)
                return "the limit of " + std::string(ParamNames()[added.parameter].name)
                    + " is given twice";
        ranges.push_back(added);
        start = end + 1;
    }
    return ranges;
}

std::vector<RangeResult> JudgeParams(const ParamValues& unit, const std::vector<ParamRange>& ranges)
{
    std::vector<RangeResult> results;
    for (const ParamRange& range : ranges) {
        RangeResult result;
        result.value = unit.values[range.parameter];
        // With no value or NaN, the margin and within keep RangeResult's defaults. An open end
        // counts as infinitely far away. For fs=30:40 the value 38 gives min(8, 2) = 2 and is
        // within, while 42 gives -2 and is not.
        if (result.value && !std::isnan(*result.value)) {
            const double v = *result.value;
            result.margin = std::min(
                range.low ? v - *range.low : INFINITY, range.high ? *range.high - v : INFINITY);
            result.within = result.margin >= 0;
        }
        results.push_back(result);
    }
    return results;
}
