#pragma once
// The options of voxacurve that say how curve texts become curve files:
// import's --rate, --length, --serial-resistor and --columns.

#include "curves/TextCurveFile.h"
#include "tools/voxacurve/Arguments.h"

#include <vector>

// The known options plus --rate, --length and --columns.
std::vector<KnownOption> WithCurveTextOptions(std::vector<KnownOption> known);

// The options --rate, --length, --serial-resistor and --columns, or their
// defaults; UsageError for a value out of range.
CurveTextOptions CurveTextOptionsOf(const ParsedArguments& parsed);
