#pragma once
// The driver parameters by name, and the production ranges of params
// --limits ("fs=40:50,qts=0.30:0.42,re=5.4:6.0") that units are judged on.

#include "archive/DriverParameters.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A parameter as params names, prints and judges it.
struct ParamName {
    const char* name; // "fs", "qts", ...
    const char* unit; // as printed: "Hz", "Ohm", "g", "mm/N", "T m", "l", "%" or ""
    bool needsMass; // only with an added-mass measurement (--added-mass)
    bool needsArea; // only with the piston area (--sd)
};

// Every parameter, in the order of the outputs: fs zmax re r0 f1 f2 qms qes
// qts deviation, then fs_loaded mms cms bl, then vas.
const std::vector<ParamName>& ParamNames();

// The parameters of one unit in the units printed (Mms in g, Cms in mm/N,
// Vas in litres), in the order of ParamNames; nothing for those it has not.
struct ParamValues {
    std::vector<std::optional<double>> values;
};
ParamValues ValuesOf(const FreeAirParameters& free, const std::optional<MassParameters>& mass);

// One range: a parameter (index into ParamNames) from low to high, either
// open.
struct ParamRange {
    std::size_t parameter = 0;
    std::optional<double> low, high;
};

// Reads "NAME=LO:HI,NAME=LO:HI,..." (LO or HI may be left empty for an open
// end; numbers as the options take them; each name once; LO <= HI), or says
// why not in words.
std::variant<std::vector<ParamRange>, std::string> ParseParamLimits(std::string_view text);

// A unit's parameter against its range: its value (nothing when the unit
// lacks it), whether within, and the margin (the distance to the nearer
// end: positive within, negative beyond).
struct RangeResult {
    std::optional<double> value;
    bool within = false;
    double margin = 0;
};
std::vector<RangeResult> JudgeParams(
    const ParamValues& unit, const std::vector<ParamRange>& ranges);
