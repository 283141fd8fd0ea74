/*
 * Runs the info and export commands. Both parse their options, let ExpandInputFiles fill
 * parsed.files, and then take the files in order. info summarises each curve file or curve text as
 * a line or a JSON array element. export writes each curve file as FRD, ZMA or CSV text beside its
 * source, into a directory or to the standard output, or hands the whole run to RunSqliteExport. A
 * file that fails is reported on err and makes the exit code kExitFailed, while the files after it
 * are still handled.
 */
#include "tools/voxacurve/Commands.h"

#include "app/FileReplace.h"
#include "app/WriteWhole.h"
#include "curves/CurveInfo.h"
#include "curves/CurveText.h"
#include "curves/NameQuoting.h"
#include "curves/OctaveSmoothing.h"
#include "tools/voxacurve/Arguments.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/OutputNames.h"
#include "tools/voxacurve/SqliteExport.h"
#include "tools/voxacurve/TextCurves.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>

namespace
{

namespace fs = std::filesystem;

// Where export writes a file's text: "-" for the standard output, else
// DIR/NAME.fmt, or NAME.fmt beside the source without a directory.
std::string ExportTarget(const std::string& source, const std::string& outOption, TextFormat format)
{
    // "-" passes through, and RunExport writes that text to out.
    if (outOption == "-")
        return "-";
    // With no -o the text lands beside its source, as a/b.EA.frd for a/b.EA. With -o out only the
    // file name is kept, giving out/b.EA.frd.
    const std::string name = source + "." + TextFormatExtension(format);
    if (outOption.empty())
        return name;
    return (fs::path(outOption) / fs::path(name).filename()).string();
}

// The text of one export; warnings go to err.
std::string ExportText(const std::string& source, const CurveSummary& summary,
    const CurveFile& file, TextFormat format, std::optional<int> perOctave,
    std::optional<int> smoothing, std::ostream& err)
{
    // Warnings are printed before resampling, so they describe the file's own bins.
    BandValues band = ReadBandValues(file, summary.kind, summary.serialResistor);
    for (const std::string& warning : BandWarnings(band))
        err << "voxacurve: " << QuotedName(source) << ": " << warning << '\n';
    // Without --ppo the file's own bins are written as they are.
    if (perOctave)
        band.points = ResamplePerOctave(band.points, summary.kind, *perOctave);
    return FormatCurveText(
        format, summary.kind, ExportComments(summary, perOctave, smoothing), band.points);
}

// The summary of a curve file, or of the curve file a curve text makes.
CurveSummary SummarizeAnyCurve(const std::string& name, const CurveTextOptions& textOptions)
{
    const float resistor = textOptions.settings.serialResistor;
    // Whether the name is a text decides which reader runs; curve files go straight to
    // SummarizeCurveFile.
    if (!IsCurveTextName(name))
        return SummarizeCurveFile(name, ReadCurveFile(name), resistor);
    const TextCurve text = ReadTextCurve(name, textOptions);
    CurveSummary summary = SummarizeCurve(name, text.file, text.kind, resistor);
    // A text with an error still has a summary, with the error as its refusal, so info reports it
    // like a refused curve file.
    if (text.error)
        summary.refusal = *text.error;
    return summary;
}

} // namespace

int RunInfo(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = ParseArguments(args,
        WithCurveTextOptions(
            WithFileListOptions({{"--json", false}, {"--serial-resistor", true}})));
    if (parsed.files.empty() && !parsed.values.contains("--files-from"))
        throw UsageError("info needs at least one FILE");
    const CurveTextOptions textOptions = CurveTextOptionsOf(parsed);
    const bool json = parsed.has("--json");
    // Inputs that could not be expanded make the exit code fail, but the files found are still
    // summarised.
    int exitCode = ExpandInputFiles(parsed, std::cin, err) > 0 ? kExitFailed : kExitOk;
    if (json)
        out << "[\n";
    for (std::size_t i = 0; i < parsed.files.size(); ++i) {
        const std::string& name = parsed.files[i];
        const CurveSummary summary = SummarizeAnyCurve(name, textOptions);
        if (summary.refusal)
            exitCode = kExitFailed;
        if (json)
            out << "  " << FormatSummaryJson(summary)
                << (i + 1 < parsed.files.size() ? ",\n" : "\n");
        else
            out << FormatSummaryLine(summary) << '\n';
    }
    if (json)
        out << "]\n";
    return exitCode;
}

int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = ParseArguments(args,
        WithFileListOptions({{"--format", true}, {"--ppo", true}, {"-o", true},
            {"--serial-resistor", true}, {"--smooth", true}, {"--append", false}}));
    if (parsed.files.empty() && !parsed.values.contains("--files-from"))
        throw UsageError("export needs at least one FILE");
    // Tested before any other export option, so with sqlite the rest is left to RunSqliteExport.
    if (parsed.value("--format", "") == "sqlite")
        return RunSqliteExport(parsed, err);
    if (parsed.has("--append"))
        throw UsageError("--append adds to a database: give --format sqlite");
    std::optional<TextFormat> format;
    if (parsed.values.contains("--format")) {
        format = TextFormatOfName(parsed.values.at("--format"));
        if (!format)
            throw UsageError("--format must be frd, zma, csv or sqlite");
    }
    std::optional<int> perOctave;
    if (parsed.values.contains("--ppo"))
        perOctave
            = static_cast<int>(ParseIntegerOption("--ppo", parsed.values.at("--ppo"), 1, 1000));
    const std::optional<int> smoothing = SmoothingOf(parsed);
    const std::string outOption = parsed.value("-o", "");
    // Expansion comes before the "-o -" test, so a directory counts by the files found in it.
    int exitCode = ExpandInputFiles(parsed, std::cin, err) > 0 ? kExitFailed : kExitOk;
    if (outOption == "-" && parsed.files.size() > 1)
        throw UsageError("-o - writes one file to the standard output; give one FILE");
    std::error_code error;
    // The error_code form makes a path whose status cannot be read count as not a directory.
    if (!outOption.empty() && outOption != "-" && !fs::is_directory(outOption, error))
        throw UsageError("-o " + outOption + ": not a directory");
    const float resistor = SerialResistorOf(parsed);

    // Claims each target once, so two sources such as a/x.EA and b/x.EA going into the same -o
    // directory do not both write out/x.EA.frd; the second fails.
    OutputNames written;
    for (const std::string& source : parsed.files) {
        CurveFile file = ReadCurveFile(source);
        const CurveSummary summary = SummarizeCurveFile(source, file, resistor);
        const auto fail = [&](const std::string& why) {
            err << "voxacurve: " << QuotedName(source) << ": " << why << '\n';
            exitCode = kExitFailed;
        };
        if (summary.refusal) {
            fail("refused: " + *summary.refusal);
            continue;
        }
        // The summary, and with it the refusal and the kind, comes from the file before smoothing.
        if (smoothing)
            SmoothCurveBand(file, *smoothing);
        const TextFormat chosen = format.value_or(DefaultTextFormat(summary.kind));
        if (!TextFormatFitsKind(chosen, summary.kind)) {
            fail(TextFormatExtension(chosen) + " does not hold "
                + (summary.kind == CurveKind::Response ? "a frequency response"
                                                       : "an impedance curve")
                + "; use " + TextFormatExtension(DefaultTextFormat(summary.kind)) + " or csv");
            continue;
        }
        const std::string target = ExportTarget(source, outOption, chosen);
        // "-" is not claimed, since at most one file can be written to the standard output.
        if (target != "-" && !written.claim(target)) {
            fail(ClaimedByAnother(target));
            continue;
        }
        const auto text = ExportText(source, summary, file, chosen, perOctave, smoothing, err);
        if (target == "-")
            out << text;
        else if (const auto writeError = WriteWhole(target, BytesOf(text), Flush::Lazily))
            fail("cannot write " + QuotedName(target) + ": " + *writeError);
    }
    return exitCode;
}
