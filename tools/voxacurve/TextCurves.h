#pragma once
// The options of voxacurve that say how curve texts become curve files:
// import's --rate, --length, --serial-resistor and --columns.

#include "curves/TextCurveFile.h"
#include "tools/voxacurve/Arguments.h"

#include <string>
#include <utility>
#include <variant>
#include <vector>

// The known options plus --rate, --length and --columns.
std::vector<KnownOption> WithCurveTextOptions(std::vector<KnownOption> known);

// The options --rate, --length, --serial-resistor and --columns, or their
// defaults; UsageError for a value out of range.
CurveTextOptions CurveTextOptionsOf(const ParsedArguments& parsed);

// The curve file, or the curve file a curve text makes; the kind, or the
// reason there is no curve (also for a name that is neither).
std::variant<std::pair<CurveFile, CurveKind>, std::string> ReadAnyCurve(
    const std::string& name, const CurveTextOptions& texts);
