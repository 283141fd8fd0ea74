/*
 * Runs "voxacurve params", which works out driver parameters from impedance curves, either unit by
 * unit or as batch statistics. RunParams takes the two-argument --added-mass out of the arguments,
 * parses the rest, expands the input files, and checks the option combinations in OptionsOf.
 * UnitOf turns each file into impedance points, then free-air parameters, and, with an added-mass
 * curve, mass parameters. The Units read-ahead computes these while ReportUnits or ReportStats
 * takes the results in file order and prints text, JSON or CSV. With --limits, ReportUnits also
 * judges each unit and tallies the results.
 */
#include "tools/voxacurve/ParamsCommand.h"

#include "archive/ParamsReport.h"
#include "curves/NameQuoting.h"
#include "tools/voxacurve/Arguments.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/ReadAhead.h"
#include "tools/voxacurve/TextCurves.h"

#include <iostream>
#include <variant>

namespace
{

struct AddedMass {
    // Converted from the grams on the command line.
    double kilograms = 0;
    // The impedance curve measured with the mass added, read by UnitOf like any FILE.
    std::string loadedCurve;
};

struct ParamsOptions {
    std::optional<double> re; // Ohm
    std::optional<AddedMass> mass;
    std::optional<double> pistonArea; // m^2
    std::vector<ParamRange> ranges; // --limits
    bool stats = false;
    // These are used by --stats unless --percentiles replaces them.
    std::vector<double> percentiles = {5, 50, 95};
    bool json = false, csv = false;
    CurveTextOptions text;
    // Which optional columns appear: the first flag is set by an added mass, the second by an
    // added mass together with a piston area.
    ParamColumns columns;
};

// "--added-mass GRAMS LOADED_CURVE" takes two arguments, which the common
// parser cannot: they are taken out of args first.
std::optional<AddedMass> TakeAddedMass(std::vector<std::string>& args)
{
    // Only the first occurrence is taken out; a second one left after the erase is a usage error.
    const auto at = std::find(args.begin(), args.end(), "--added-mass");
    if (at == args.end())
        return std::nullopt;
    // Fewer than three elements from the option onward means one of its two arguments is missing.
    if (args.end() - at < 3)
        throw UsageError(
            "--added-mass needs the added mass in grams and the curve measured with it");
    const std::optional<double> grams = ParseNumberOption("--added-mass", *(at + 1));
    if (!grams || *grams <= 0)
        throw UsageError("--added-mass must be a mass in grams above 0, not \"" + *(at + 1) + "\"");
    // For example, 12.5 grams becomes 0.0125 kg.
    AddedMass mass {*grams / 1000, *(at + 2)};
    args.erase(at, at + 3);
    if (std::find(args.begin(), args.end(), "--added-mass") != args.end())
        throw UsageError("--added-mass is given twice");
    return mass;
}

std::optional<double> PositiveOption(const ParsedArguments& parsed, const std::string& option)
{
    if (!parsed.values.contains(option))
        return std::nullopt;
    const auto value = ParseNumberOption(option, parsed.values.at(option));
    if (!value || *value <= 0)
        throw UsageError(
            option + " must be a number above 0, not \"" + parsed.values.at(option) + "\"");
    return value;
}

ParamsOptions OptionsOf(ParsedArguments& parsed, std::optional<AddedMass> mass)
{
    ParamsOptions options;
    options.re = PositiveOption(parsed, "--re");
    options.mass = std::move(mass);
    if (const auto sd = PositiveOption(parsed, "--sd"))
        options.pistonArea = *sd * 1e-4;
    options.columns = {options.mass.has_value(), options.mass && options.pistonArea};
    if (options.pistonArea && !options.mass)
        throw UsageError("--sd gives Vas with an added-mass measurement: give --added-mass too");
    // The file count is taken after ExpandInputFiles, so directories and lists are already
    // expanded.
    if (options.mass && parsed.files.size() != 1)
        throw UsageError("--added-mass belongs to one free-air curve: give exactly one FILE");
    if (parsed.values.contains("--limits")) {
        const auto ranges = ParseParamLimits(parsed.values.at("--limits"));
        if (const auto* why = std::get_if<std::string>(&ranges))
            throw UsageError("--limits: " + *why);
        options.ranges = std::get<std::vector<ParamRange>>(ranges);
        // Every limited parameter must be an output column; for example, a parameter that needs
        // the area is refused without --sd.
        for (const ParamRange& range : options.ranges)
            if (!options.columns.Has(ParamNames()[range.parameter]))
                throw UsageError(std::string("--limits names ") + ParamNames()[range.parameter].name
                    + ", which needs --added-mass"
                    + (ParamNames()[range.parameter].needsArea ? " and --sd" : ""));
    }
    options.stats = parsed.has("--stats");
    if (parsed.values.contains("--percentiles")) {
        if (!options.stats)
            throw UsageError("--percentiles belongs to --stats");
        options.percentiles = ParsePercentiles(parsed.values.at("--percentiles"));
    }
    if (options.stats && !options.ranges.empty())
        throw UsageError("--stats and --limits exclude each other: give one of them");
    options.json = parsed.has("--json");
    options.csv = parsed.has("--csv");
    if (options.json && options.csv)
        throw UsageError("--json and --csv exclude each other: give one of them");
    options.text = CurveTextOptionsOf(parsed);
    return options;
}

// The impedance values of a curve file or text, or why it has none.
std::variant<std::vector<BandPoint>, std::string> ImpedanceOf(
    const std::string& name, const CurveTextOptions& text)
{
    // Both binary files and texts are read with the serial resistor from the text options.
    const float resistor = text.settings.serialResistor;
    CurveFile file;
    CurveKind kind = CurveKind::Impedance;
    // A text name yields a curve file and its kind from ReadTextCurve, while a binary name takes
    // its kind from its extension.
    if (IsCurveTextName(name)) {
        TextCurve read = ReadTextCurve(name, text);
        if (read.error)
            return *read.error;
        kind = read.kind;
        file = std::move(read.file);
    } else {
        const auto named = CurveKindOfName(name);
        if (!named)
            return std::string("not a curve file name (OHM, or a ZMA, CSV or TXT text)");
        kind = *named;
        file = ReadCurveFile(name);
    }
    // The kind is tested before the refusal check, so a frequency response always gets this
    // message.
    if (kind != CurveKind::Impedance)
        return std::string("not an impedance curve: a frequency response has no driver parameters");
    if (const auto refusal = CurveRefusal(file, kind))
        return *refusal;
    return ReadBandValues(file, kind, resistor).points;
}

// The parameters of a free-air curve (and its added-mass measurement), or
// why there are none.
struct Unit {
    FreeAirParameters free;
    ParamValues values;
};
using UnitOrWhy = std::variant<Unit, std::string>;

UnitOrWhy UnitOf(const std::string& name, const ParamsOptions& options)
{
    const auto points = ImpedanceOf(name, options.text);
    if (const auto* why = std::get_if<std::string>(&points))
        return *why;
    const auto free = FindFreeAirParameters(std::get<std::vector<BandPoint>>(points), options.re);
    if (const auto* why = std::get_if<std::string>(&free))
        return *why;
    Unit unit {std::get<FreeAirParameters>(free), {}};
    std::optional<MassParameters> mass;
    if (options.mass) {
        const std::string& loadedName = options.mass->loadedCurve;
        const auto loadedPoints = ImpedanceOf(loadedName, options.text);
        if (const auto* why = std::get_if<std::string>(&loadedPoints))
            return "the curve with the added mass " + QuotedName(loadedName) + ": " + *why;
        const auto loaded
            = FindFreeAirParameters(std::get<std::vector<BandPoint>>(loadedPoints), options.re);
        if (const auto* why = std::get_if<std::string>(&loaded))
            return "the curve with the added mass " + QuotedName(loadedName) + ": " + *why;
        // Only the resonance of the loaded curve is used, together with the free-air parameters.
        const auto found = FindMassParameters(unit.free, std::get<FreeAirParameters>(loaded).fs,
            options.mass->kilograms, options.pistonArea);
        if (const auto* why = std::get_if<std::string>(&found))
            return *why;
        mass = std::get<MassParameters>(found);
    }
    unit.values = ValuesOf(unit.free, mass);
    return unit;
}

// The units of the files, worked out on two threads ahead of the one who
// reports them, in the order of the files.
class Units
{
public:
    // The lambda holds references to files and options, so both must outlive the Units object, as
    // they do in both report functions.
    Units(const std::vector<std::string>& files, const ParamsOptions& options)
        : m_reading(
            files.size(), [&files, &options](std::size_t i) { return UnitOf(files[i], options); },
            2, 64)
    {
    }
    // Called once per file; each call returns the next result in file order.
    UnitOrWhy next() { return *m_reading.next(); }

private:
    ReadAhead<UnitOrWhy> m_reading;
};

// Writes the units one by one (text lines, JSON elements or CSV rows),
// judged when ranges are given; returns the exit code.
int ReportUnits(const std::vector<std::string>& files, const ParamsOptions& options,
    int refusedInputs, std::ostream& out, std::ostream& err)
{
    const bool judging = !options.ranges.empty();
    ParamsTally tally(options.ranges);
    // Inputs refused during expansion are counted in the tally before any unit is reported.
    for (int i = 0; i < refusedInputs; ++i)
        tally.AddRefused();
    bool anyRefused = refusedInputs > 0;
    if (options.csv)
        out << ParamsCsvHeader(options.columns);
    else if (options.json)
        out << "{\"units\": [";
    bool first = true;
    Units units(files, options);
    for (const std::string& name : files) {
        const UnitOrWhy unit = units.next();
        // The separator is used only for JSON; the first element gets no comma.
        const std::string separator = first ? "\n  " : ",\n  ";
        first = false;
        if (const auto* why = std::get_if<std::string>(&unit)) {
            tally.AddRefused();
            anyRefused = true;
            // In CSV mode refusals go to err, so out holds only the table.
            if (options.csv)
                err << "voxacurve: " << QuotedName(name) << ": refused: " << *why << '\n';
            else if (options.json)
                out << separator << "{\"name\": " << JsonName(name)
                    << ", \"result\": \"refused\", \"reason\": " << JsonString(*why) << "}";
            else
                out << QuotedName(name) << ": refused: " << *why << '\n';
            continue;
        }
        const Unit& u = std::get<Unit>(unit);
        const auto results
            = judging ? JudgeParams(u.values, options.ranges) : std::vector<RangeResult> {};
        if (judging)
            tally.Add(results);
        if (options.csv)
            out << ParamsCsvRow(name, u.free, u.values, options.columns);
        else if (options.json)
            out << separator << FormatParamsJsonOpen(name, u.free, u.values, options.columns)
                << (judging ? ", " + JudgementJson(options.ranges, results) : "") << "}";
        else
            out << FormatParamsLine(name, u.free, u.values, options.columns)
                << (judging ? "; " + JudgementWords(options.ranges, results) : "") << '\n';
    }
    if (options.json)
        out << (first ? "]" : "\n]") << (judging ? ", " + tally.JsonMembers() : "") << "}\n";
    else if (judging && !options.csv)
        out << tally.Lines();
    if (files.empty())
        err << "voxacurve: no impedance curve was given or found: no parameters\n";
    // When judging, the tally alone decides the exit code, and refused inputs count in it.
    // Otherwise any refusal or an empty file list fails.
    if (judging)
        return tally.allPassed() ? kExitOk : kExitFailed;
    return anyRefused || files.empty() ? kExitFailed : kExitOk;
}

// The statistics of the batch; the refused files are said on err.
int ReportStats(const std::vector<std::string>& files, const ParamsOptions& options,
    int refusedInputs, std::ostream& out, std::ostream& err)
{
    std::vector<ParamValues> units;
    std::size_t refused = static_cast<std::size_t>(refusedInputs);
    Units reading(files, options);
    for (const std::string& name : files) {
        const UnitOrWhy unit = reading.next();
        if (const auto* why = std::get_if<std::string>(&unit)) {
            err << "voxacurve: " << QuotedName(name) << ": refused: " << *why << '\n';
            ++refused;
        } else {
            units.push_back(std::get<Unit>(unit).values);
        }
    }
    if (options.json)
        out << ParamsStatsJson(units, options.columns, options.percentiles, refused);
    else if (options.csv)
        out << ParamsStatsCsv(units, options.columns, options.percentiles);
    else
        out << ParamsStatsText(units, options.columns, options.percentiles) << "over "
            << units.size() << (units.size() == 1 ? " unit" : " units") << ", " << refused
            << " refused or unreadable\n";
    // With no units the statistics are still printed before this warning.
    if (units.empty())
        err << "voxacurve: no unit gave parameters: no statistics\n";
    // Success needs at least one unit and no refusal at all, including the inputs refused during
    // expansion.
    return refused == 0 && !units.empty() ? kExitOk : kExitFailed;
}

} // namespace

int RunParams(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // The arguments are copied because TakeAddedMass erases from them.
    std::vector<std::string> rest = args;
    std::optional<AddedMass> mass = TakeAddedMass(rest);
    ParsedArguments parsed = ParseArguments(rest,
        WithCurveTextOptions(WithFileListOptions({{"--re", true}, {"--sd", true},
            {"--limits", true}, {"--stats", false}, {"--percentiles", true}, {"--json", false},
            {"--csv", false}, {"--serial-resistor", true}})));
    if (parsed.files.empty() && !parsed.values.contains("--files-from"))
        throw UsageError("params needs at least one FILE");
    // Files are expanded before OptionsOf, whose added-mass check needs the final file count.
    const int refusedInputs = ExpandInputFiles(parsed, std::cin, err);
    const ParamsOptions options = OptionsOf(parsed, std::move(mass));
    if (options.stats)
        return ReportStats(parsed.files, options, refusedInputs, out, err);
    return ReportUnits(parsed.files, options, refusedInputs, out, err);
}
