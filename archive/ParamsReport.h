#pragma once
// What params says of its units: a line of text, a JSON object or a CSV row
// per unit, the judgement on production ranges with its tally and yield,
// and the batch's statistics per parameter. Values with four significant
// digits in text, nine in JSON and CSV.

#include "archive/ParamLimits.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

// Which parameters a run has: the free-air ones always, the added-mass ones
// with --added-mass, Vas also with --sd.
struct ParamColumns {
    bool mass = false;
    bool area = false;
    bool Has(const ParamName& name) const
    {
        return (!name.needsMass || mass) && (!name.needsArea || area);
    }
};

// "NAME: fs 42.31 Hz, zmax 38.21 Ohm, re 6.02 Ohm (estimated), r0 6.347, ..."
std::string FormatParamsLine(const std::string& name, const FreeAirParameters& free,
    const ParamValues& unit, ParamColumns columns);

// {"name": ..., "reGiven": true, "parameters": {"fs": 42.31, ...}} without the
// closing brace, so that a judgement can follow.
std::string FormatParamsJsonOpen(const std::string& name, const FreeAirParameters& free,
    const ParamValues& unit, ParamColumns columns);

// The CSV header row and a row: name, then each parameter with its unit in
// the header ("fs (Hz)"), and "re given" (yes or no) after re.
std::string ParamsCsvHeader(ParamColumns columns);
std::string ParamsCsvRow(const std::string& name, const FreeAirParameters& free,
    const ParamValues& unit, ParamColumns columns);

// The words of a judgement: "pass; fs 42.31 Hz (margin 2.31 Hz), ..." or
// "fail: qts 0.45 above 0.42 by 0.03; fs 42.31 Hz (margin 2.31 Hz), ...".
std::string JudgementWords(
    const std::vector<ParamRange>& ranges, const std::vector<RangeResult>& results);
// The judgement as JSON members: "result": "pass", "limits": {"fs": {...}}.
std::string JudgementJson(
    const std::vector<ParamRange>& ranges, const std::vector<RangeResult>& results);

bool AllWithin(const std::vector<RangeResult>& results);

// The units of a run with limits, counted.
class ParamsTally
{
public:
    explicit ParamsTally(const std::vector<ParamRange>& ranges);
    void Add(const std::vector<RangeResult>& results);
    void AddRefused() { ++refused_; }
    bool allPassed() const { return passed_ > 0 && failed_ == 0 && refused_ == 0; }
    // "judged 4 units: 3 pass, 1 fail, 0 refused or unreadable", "yield 75.0 %
    // (3 of 4 judged); fails per parameter: fs 0, qts 1", each ending in "\n".
    std::string Lines() const;
    // As JSON members: checked, pass, fail, refused, judged, yield (null
    // when none was judged), failsPerParameter.
    std::string JsonMembers() const;

private:
    std::vector<ParamRange> ranges_;
    std::vector<std::size_t> fails_; // per range
    std::size_t passed_ = 0, failed_ = 0, refused_ = 0;
};

// Each parameter's count, mean, sample standard deviation and percentiles
// over the units (values in the units printed), as lines of text, a JSON
// object or CSV; units: the values of every unit that has parameters.
std::string ParamsStatsText(
    std::span<const ParamValues> units, ParamColumns columns, std::span<const double> percentiles);
std::string ParamsStatsJson(std::span<const ParamValues> units, ParamColumns columns,
    std::span<const double> percentiles, std::size_t refused);
std::string ParamsStatsCsv(
    std::span<const ParamValues> units, ParamColumns columns, std::span<const double> percentiles);
