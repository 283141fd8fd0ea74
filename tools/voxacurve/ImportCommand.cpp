/*
 * Runs "voxacurve import", which turns text curves into the viewer's binary curve files. RunImport
 * decides from -o. An existing directory sends every named, listed or walked text to
 * ImportIntoDirectory, where each text's own kind picks OHM or the --kind response extension. Any
 * other name goes to ImportOneFile, where the output's extension fixes the kind and the text must
 * not name a different one. Both paths end in WriteImportedCurve, which builds and encodes the
 * curve, parses the bytes back, and checks that the viewer would accept them and that they give at
 * least one band value before anything reaches the disk.
 */
#include "tools/voxacurve/ImportCommand.h"

#include "app/WriteWhole.h"
#include "curves/CurveInfo.h"
#include "curves/CurveText.h"
#include "curves/ExampleCurves.h"
#include "curves/KindedText.h"
#include "curves/NameQuoting.h"
#include "tools/voxacurve/Arguments.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/Limits.h"
#include "tools/voxacurve/OutputNames.h"
#include "tools/voxacurve/TextCurves.h"

#include <filesystem>
#include <iostream>
#include <optional>

namespace
{

namespace fs = std::filesystem;

// A line is appended only when it is positive: ("a.txt", 12) gives "a.txt:12", while ("a.txt", 0)
// gives just "a.txt".
std::string Located(const std::string& file, int line)
{
    return line > 0 ? file + ":" + std::to_string(line) : file;
}

// Why the text cannot become the curve file output of kind outputKind, in
// words; nothing when the text names no kind or the output's. header: the
// text's header row, empty before it was read.
std::optional<std::string> KindMismatch(const std::string& source, const std::string& header,
    const std::string& output, CurveKind outputKind)
{
    const std::string extension = CurveExtension(source);
    const std::optional<CurveKind> named = NamedCurveTextKind(extension, header);
    // Neither a text that names no kind nor one that names the output's kind is a mismatch.
    if (!named || *named == outputKind)
        return std::nullopt;
    // Asking again with an empty header tells whether the extension alone names the kind. If it
    // does, the message blames the extension; otherwise it blames the header row.
    const bool byName = NamedCurveTextKind(extension, "").has_value();
    const std::string why = byName ? " (a " + fs::path(source).extension().string() + " text)"
                                   : " (by its header row)";
    return CurveKindWords(*named) + why + " cannot become "
        + (outputKind == CurveKind::Response ? "the frequency response " : "the impedance curve ")
        + QuotedName(output) + "; import it into "
        + (outputKind == CurveKind::Response ? "an .OHM file" : "an .EA, .EE, .AE or .AA file");
}

// Makes the curve file target of the text's points, read as settings.kind,
// and writes it; false (said on err) when the points give no curve the
// viewer draws or the file cannot be written. Nothing is written then.
bool WriteImportedCurve(const std::string& source, const ParsedCurveText& curveText,
    const ImportSettings& settings, const std::string& target, std::ostream& err)
{
    const ImportedCurve curve = BuildImportedCurve(curveText.points, settings);
    if (curve.error) {
        err << "voxacurve: " << Located(QuotedName(source), curve.error->line) << ": "
            << curve.error->message << '\n';
        return false;
    }
    const std::vector<unsigned char> bytes = EncodeCurveFile(curve.header, curve.values);
    // The encoded bytes are parsed back so that the refusal and band checks judge exactly the
    // bytes that will be written.
    const CurveFile result = ParseCurveFile(bytes);
    if (const auto refusal = CurveRefusal(result, settings.kind)) {
        err << "voxacurve: " << QuotedName(target)
            << ": the viewer would refuse the result: " << *refusal << '\n';
        return false;
    }
    // An empty band result is refused with the frequency span from the first to the last text
    // point, so the user can widen it.
    if (ReadBandValues(result, settings.kind, settings.serialResistor).points.empty()) {
        err << "voxacurve: " << QuotedName(source) << ": "
            << NoBinBetween(
                   settings, curveText.points.front().frequency, curveText.points.back().frequency)
            << "; give a larger --length or a wider band\n";
        return false;
    }
    // Flush::ToDisk is used here, while the limits command writes with Flush::Lazily.
    if (const auto writeError = WriteWhole(target, bytes, Flush::ToDisk)) {
        err << "voxacurve: cannot write " << QuotedName(target) << ": " << *writeError << '\n';
        return false;
    }
    return true;
}

// The text of source, or nothing (said on err) when it cannot be read.
std::optional<std::string> ReadText(const std::string& source, std::ostream& err)
{
    std::string text;
    // Reading is capped at kMaxTextBytes, and a larger text is reported as a read error.
    if (const auto readError = ReadWholeFile(source, kMaxTextBytes, text)) {
        err << "voxacurve: " << QuotedName(source) << ": " << *readError << '\n';
        return std::nullopt;
    }
    return text;
}

// Returns true only after printing an error, so callers stop the file on true.
bool ReportParseError(const std::string& source, const ParsedCurveText& parsed, std::ostream& err)
{
    if (!parsed.error)
        return false;
    err << "voxacurve: " << Located(QuotedName(source), parsed.error->line) << ": "
        << parsed.error->message << '\n';
    return true;
}

// import FILE -o OUT.EXT: the output's extension gives the kind, which the
// text must not contradict.
int ImportOneFile(const ParsedArguments& parsed, const std::string& output, std::ostream& err)
{
    // The kind comes from the output's extension. A name without a curve extension gets the usage
    // text that also offers -o DIR, because RunImport found no existing directory by that name.
    const auto kind = CurveKindOfName(output);
    if (!kind)
        throw UsageError("import needs -o OUT.EE, .EA, .AE, .AA or .OHM, or -o DIR (an existing "
                         "directory)");
    // The options that only make sense for a directory import are usage errors on this single-file
    // path.
    if (parsed.files.size() != 1)
        throw UsageError("import of several FILEs writes into a directory: give -o DIR");
    if (parsed.values.contains("--kind"))
        throw UsageError("--kind names the kind of the responses imported into -o DIR; here "
                         "OUT's extension gives it");
    if (parsed.values.contains("--files-from") || parsed.has("-0"))
        throw UsageError("--files-from names texts to import into -o DIR; give -o DIR");
    const CurveTextOptions textOptions = CurveTextOptionsOf(parsed);
    ImportSettings settings = textOptions.settings;
    settings.kind = *kind;

    const std::string& source = parsed.files.front();
    const std::optional<std::string> text = ReadText(source, err);
    if (!text)
        return kExitFailed;
    // The first check uses no header, so a text whose extension already contradicts the output is
    // refused without being parsed. Only when it passes is the text parsed and checked again with
    // its header row.
    std::optional<std::string> mismatch = KindMismatch(source, "", output, *kind);
    ParsedCurveText curveText;
    if (!mismatch) {
        curveText = ParseCurveText(*text, settings.kind, textOptions.columns);
        if (ReportParseError(source, curveText, err))
            return kExitFailed;
        mismatch = KindMismatch(source, curveText.header, output, *kind);
    }
    if (mismatch) {
        err << "voxacurve: " << QuotedName(source) << ": " << *mismatch << '\n';
        return kExitFailed;
    }
    return WriteImportedCurve(source, curveText, settings, output, err) ? kExitOk : kExitFailed;
}

// The extension of --kind (EA without it) for the responses of a directory
// import.
std::string ResponseExtensionOf(const ParsedArguments& parsed)
{
    const std::string kind = parsed.value("--kind", "EA");
    const std::string name = "." + kind;
    // Refusing '.' and '/' keeps the value from shifting the extension or reaching into a path.
    // The name must then be a response: "EA" gives ".EA", while "OHM" gives an impedance and is
    // refused.
    if (kind.find_first_of("./") != std::string::npos
        || CurveKindOfName(name) != CurveKind::Response)
        throw UsageError("--kind must be EA, EE, AE or AA (the kinds of the Load... menu), not \""
            + kind + "\"");
    return CurveExtension(name);
}

// Where a text's curve file goes in the directory: the text's name without
// its extension, then the curve's.
std::string ImportTarget(
    const std::string& directory, const std::string& source, const std::string& extension)
{
    // Only the source's file stem is used, so its folders are dropped: ("out", "in/sub/a.txt",
    // "OHM") gives "out/a.OHM".
    return (fs::path(directory) / fs::path(source).filename().stem()).string() + "." + extension;
}

// import FILE|DIR... -o DIR: every text named or found, each as the kind it
// names (a response when it names none), the responses as --kind.
int ImportIntoDirectory(ParsedArguments& parsed, const std::string& directory, std::ostream& err)
{
    // A --files-from list alone is enough, because it can still supply names.
    if (parsed.files.empty() && !parsed.values.contains("--files-from"))
        throw UsageError("import needs at least one FILE or DIR");
    // --kind is checked before any file is read, so a bad value stops the whole command.
    const std::string responseExtension = ResponseExtensionOf(parsed);
    const CurveTextOptions textOptions = CurveTextOptionsOf(parsed);
    // Inputs that could not be walked or read make the exit code a failure, but the files that
    // were found are still imported.
    int exitCode
        = ExpandInputFiles(parsed, std::cin, err, IsCurveTextName) > 0 ? kExitFailed : kExitOk;
    OutputNames written;
    for (const std::string& source : parsed.files) {
        const std::optional<std::string> text = ReadText(source, err);
        if (!text) {
            exitCode = kExitFailed;
            continue;
        }
        const KindedCurveText read
            = ParseKindedCurveText(*text, CurveExtension(source), textOptions.columns);
        if (ReportParseError(source, read.parsed, err)) {
            exitCode = kExitFailed;
            continue;
        }
        const std::string target = ImportTarget(
            directory, source, read.kind == CurveKind::Impedance ? "OHM" : responseExtension);
        // A target already claimed in this run is refused rather than overwritten. For example,
        // two texts of the same kind with the same stem in different folders would both aim at the
        // same file.
        if (!written.claim(target)) {
            err << "voxacurve: " << QuotedName(source) << ": " << ClaimedByAnother(target) << '\n';
            exitCode = kExitFailed;
            continue;
        }
        ImportSettings settings = textOptions.settings;
        settings.kind = read.kind;
        // A failed file only sets the exit code, and the loop goes on to the next text.
        if (!WriteImportedCurve(source, read.parsed, settings, target, err))
            exitCode = kExitFailed;
    }
    return exitCode;
}

} // namespace

// The out stream goes unused, because import writes only curve files and messages on err.
int RunImport(const std::vector<std::string>& args, std::ostream&, std::ostream& err)
{
    ParsedArguments parsed = ParseArguments(args,
        WithFileListOptions(
            WithCurveTextOptions({{"-o", true}, {"--serial-resistor", true}, {"--kind", true}})));
    const std::string output = parsed.value("-o", "");
    // "-" is refused because import writes binary curve files, never the standard output.
    if (output.empty() || output == "-")
        throw UsageError("import needs -o OUT.EE, .EA, .AE, .AA or .OHM, or -o DIR (an existing "
                         "directory)");
    std::error_code error;
    // The error_code overload keeps a missing output from throwing; it simply is not a directory.
    if (fs::is_directory(output, error))
        return ImportIntoDirectory(parsed, output, err);
    // A trailing '/' asks for a directory, so a name ending in '/' that is not an existing
    // directory is not taken as a file name.
    if (output.ends_with('/'))
        throw UsageError("-o " + output + ": not a directory");
    return ImportOneFile(parsed, output, err);
}
