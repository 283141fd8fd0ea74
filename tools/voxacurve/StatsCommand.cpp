/*
 * Runs the stats command: it puts curve files onto one log-frequency grid and writes statistics
 * per grid point. The statistics go out as CSV, as one FRD, ZMA or CSV file per statistic, as a
 * binary partial, or as the merge of several partials. RunStats checks every option in OptionsOf
 * before any curve is read. It then either merges partials in MergePartials, or expands the input
 * list and folds curves in through CollectStats, whose files are read and gridded ahead on reading
 * threads by ReadOntoGrid. Refused files are counted in stats.refused and make the exit code a
 * failure, while what was collected is still written.
 */
#include "tools/voxacurve/StatsCommand.h"

#include "app/WriteWhole.h"
#include "archive/CurveStats.h"
#include "archive/StatsPartial.h"
#include "curves/NameQuoting.h"
#include "curves/OctaveSmoothing.h"
#include "tools/voxacurve/Arguments.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/ReadAhead.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <random>

namespace
{

namespace fs = std::filesystem;

// Text writes the statistics as text. Partial writes the collected sums as binary for a later
// merge. Merge reads such partials instead of curve files.
enum class StatsMode { Text, Partial, Merge };

struct StatsOptions {
    StatsMode mode = StatsMode::Text;
    // Points per octave of the grid. perOctaveGiven tells a --ppo from this default, so a merge
    // replaces the partials' own density only when --ppo was given.
    int perOctave = 48;
    bool perOctaveGiven = false;
    std::vector<double> percentiles = {5, 50, 95};
    std::optional<CurveKind> kind; // --kind: files of the other kind are left out
    std::optional<TextFormat> format;
    std::string output; // -o; empty: the standard output
    // Set when -o ends in '/' or names an existing directory. It stays false in Partial mode,
    // which returns before it is set.
    bool outputIsDirectory = false; // one file per statistic into -o DIR/
    // Always replaced by SerialResistorOf in OptionsOf.
    float serialResistor = 150;
    std::optional<int> smoothing; // --smooth 1/N
};

std::string KindWords(CurveKind kind)
{
    return kind == CurveKind::Response ? "a frequency response" : "an impedance curve";
}

std::string KindPlural(CurveKind kind)
{
    return kind == CurveKind::Response ? "frequency responses" : "impedance curves";
}

// "1 curve", "2 curves", "0 curves".
std::string Counted(uint64_t n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// A trailing slash asks for a directory that may not exist yet. Otherwise only an existing
// directory counts: is_directory gives false on an error such as a missing path, so a new name is
// taken as a file.
bool WantsDirectory(const std::string& output)
{
    std::error_code error;
    return output.ends_with('/') || fs::is_directory(output, error);
}

// Refuses options that have no effect in the mode, in words.
void RefuseIdleOptions(const ParsedArguments& parsed, StatsMode mode)
{
    // An option counts as given whether it is in the values or answers has(), so it is refused
    // either way.
    const auto refuse = [&](const char* option, const char* why) {
        if (parsed.values.contains(option) || parsed.has(option))
            throw UsageError(std::string(option) + " has no effect " + why);
    };
    if (mode == StatsMode::Partial) {
        refuse("--percentiles", "with --partial: the percentiles are chosen at the --merge");
        refuse("--format", "with --partial: the partial is binary; choose it at the --merge");
    }
    if (mode == StatsMode::Merge) {
        refuse("--kind", "with --merge: each partial holds one kind, chosen when it was written");
        refuse("--serial-resistor",
            "with --merge: each partial records the serial resistor it was written with");
        // A merge reads parsed.files directly and never expands a file list, so these list options
        // would be ignored.
        if (parsed.values.contains("--files-from") || parsed.has("-0"))
            throw UsageError("--merge takes the partials on the command line");
        refuse("--smooth", "with --merge: give it to each --partial");
    }
}

StatsMode ModeOf(const ParsedArguments& parsed)
{
    const bool partial = parsed.has("--partial");
    const bool merge = parsed.has("--merge");
    if (partial && merge)
        throw UsageError("--partial and --merge exclude each other");
    // Neither flag gives the text mode.
    return partial ? StatsMode::Partial : merge ? StatsMode::Merge : StatsMode::Text;
}

// Every option checked before a curve is read.
StatsOptions OptionsOf(const ParsedArguments& parsed)
{
    StatsOptions options;
    options.mode = ModeOf(parsed);
    // Runs before any value is parsed, so an option idle in the mode is reported even when its
    // value would also be wrong.
    RefuseIdleOptions(parsed, options.mode);
    if (parsed.values.contains("--ppo")) {
        options.perOctave
            = static_cast<int>(ParseIntegerOption("--ppo", parsed.values.at("--ppo"), 1, 1000));
        options.perOctaveGiven = true;
    }
    if (parsed.values.contains("--percentiles"))
        options.percentiles = ParsePercentiles(parsed.values.at("--percentiles"));
    if (parsed.values.contains("--kind")) {
        const std::string& kind = parsed.values.at("--kind");
        if (kind != "response" && kind != "impedance")
            throw UsageError("--kind must be response or impedance");
        options.kind = kind == "response" ? CurveKind::Response : CurveKind::Impedance;
    }
    if (parsed.values.contains("--format")) {
        options.format = TextFormatOfName(parsed.values.at("--format"));
        if (!options.format)
            throw UsageError("--format must be frd, zma or csv");
    }
    options.output = parsed.value("-o", "");
    options.serialResistor = SerialResistorOf(parsed);
    options.smoothing = SmoothingOf(parsed);
    if (options.mode == StatsMode::Partial) {
        if (options.output.empty())
            throw UsageError("--partial needs -o PART");
        // "-" sends the partial to the standard output, so it is kept out of the directory test.
        if (options.output != "-" && WantsDirectory(options.output))
            throw UsageError("--partial writes one file: -o PART, not a directory");
        // Returns early: outputIsDirectory stays false and the format checks are skipped, since
        // --format was already refused.
        return options;
    }
    // An empty -o means the standard output, which is never a directory.
    options.outputIsDirectory = !options.output.empty() && WantsDirectory(options.output);
    // With one output file, only CSV holds all statistics. For example, --format zma -o stats.txt
    // throws, while no --format passes as CSV.
    if (!options.outputIsDirectory && options.format.value_or(TextFormat::Csv) != TextFormat::Csv)
        throw UsageError("one file holds every statistic as CSV only; give -o DIR for one "
                         "FRD or ZMA file per statistic");
    // When both kind and format are known up front, a mismatch is refused before any file is read.
    // Otherwise WriteStatisticFiles checks it against the kind the curves turn out to have.
    if (options.outputIsDirectory && options.kind && options.format
        && !TextFormatFitsKind(*options.format, *options.kind))
        throw UsageError(TextFormatExtension(*options.format) + " does not hold "
            + KindPlural(*options.kind) + "; use "
            + TextFormatExtension(DefaultTextFormat(*options.kind)) + " or csv");
    return options;
}

// The identity of a file read a moment ago; nothing when it cannot be taken.
std::optional<uint64_t> IdentityOf(const std::string& name)
{
    // Combines device, inode, size and modification time in nanoseconds. For example, a time of 3
    // s and 7 ns becomes 3000000007. It is taken after the read, so it describes the file as it
    // was read.
    struct stat info {
    };
    if (::stat(name.c_str(), &info) != 0)
        return std::nullopt;
    return CurveIdentity(static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
        static_cast<uint64_t>(info.st_size),
        static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec);
}

// Files read and resampled ahead of the statistics, on threads of their own.
constexpr unsigned kReadingThreads = 2;
// At most this many results wait ahead of the loop that consumes them, which bounds the gridded
// curves held at once.
constexpr std::size_t kFilesReadAhead = 64;

// What was made of one file on a reading thread, in the order the checks are
// made: its kind by name, why it was refused as a curve, its identity (or
// why that could not be taken) and its values on the grid.
struct GriddedFile {
    // Empty when the name is no curve name. Each later field is only set when every earlier check
    // passed.
    std::optional<CurveKind> kind;
    bool otherKind = false; // left out by --kind, not read
    std::optional<std::string> refusal;
    std::optional<uint64_t> identity;
    // The reason WhyUnreadable gives; set only when identity is empty.
    std::string unidentified;
    std::optional<GridValues> grid;
};

// Runs on a reading thread. It only reads options and fills its own result, stopping at the first
// check that fails.
GriddedFile ReadOntoGrid(const std::string& name, const StatsOptions& options)
{
    GriddedFile read;
    read.kind = CurveKindOfName(name);
    if (!read.kind)
        return read;
    if (options.kind && *read.kind != *options.kind) {
        read.otherKind = true;
        return read;
    }
    CurveFile file = ReadCurveFile(name);
    if ((read.refusal = CurveRefusal(file, *read.kind)))
        return read;
    // Smoothing comes before gridding, so the grid holds the smoothed curve.
    if (options.smoothing)
        SmoothCurveBand(file, *options.smoothing);
    read.identity = IdentityOf(name);
    if (!read.identity) {
        read.unidentified = WhyUnreadable(name);
        return read;
    }
    read.grid = CurveOnGrid(file, *read.kind, options.serialResistor, options.perOctave);
    return read;
}

// Adds every file that can be read; the others are reported and counted, in
// the order of the list. The list holds each file once (the input list drops
// repeats).
CurveStats CollectStats(
    const std::vector<std::string>& files, const StatsOptions& options, std::ostream& err)
{
    CurveStats stats;
    stats.perOctave = options.perOctave;
    stats.serialResistor = options.serialResistor;
    stats.smoothing = options.smoothing.value_or(0);
    // Starts at --kind. Without --kind, the first curve added fixes it (see the end of the loop),
    // and later files of the other kind are refused.
    std::optional<CurveKind> kind = options.kind;
    if (kind)
        stats.kind = *kind;
    uint64_t otherKind = 0;
    // Each refusal is said on err and counted, in list order.
    const auto refuse = [&](const std::string& name, const std::string& why) {
        err << "voxacurve: " << QuotedName(name) << ": refused: " << why << '\n';
        ++stats.refused;
    };
    // Reads files by index on the reading threads. The loop takes one result per name with next(),
    // pairing each result with its name.
    ReadAhead<GriddedFile> reading(
        files.size(), [&](std::size_t i) { return ReadOntoGrid(files[i], options); },
        kReadingThreads, kFilesReadAhead);
    for (const std::string& name : files) {
        const GriddedFile read = *reading.next();
        if (!read.kind) {
            refuse(name, "not a curve file name (EE, EA, AE, AA or OHM)");
            continue;
        }
        // Left out by --kind: counted apart, not as refused.
        if (read.otherKind) {
            ++otherKind;
            continue;
        }
        if (read.refusal) {
            refuse(name, *read.refusal);
            continue;
        }
        // Reached only without --kind. For example, an OHM file after an EE curve is refused as
        // "an impedance curve among frequency responses".
        if (kind && *read.kind != *kind) {
            refuse(name,
                KindWords(*read.kind) + " among " + KindPlural(*kind)
                    + "; choose one kind with --kind");
            continue;
        }
        if (!read.identity) {
            refuse(name, read.unidentified);
            continue;
        }
        stats.kind = *read.kind;
        if (!read.grid) {
            refuse(name, "no drawable value at a point of the grid");
            continue;
        }
        // The identity is pushed only for curves actually added, one per curve.
        AddCurveToStats(stats, read.grid->first, read.grid->magnitudes, files.size());
        stats.identities.push_back(*read.identity);
        kind = read.kind;
    }
    // One summary line for everything --kind left out.
    if (otherKind > 0)
        err << "voxacurve: " << Counted(otherKind, "file", "files")
            << " of the other kind left out (--kind)\n";
    return stats;
}

// The partials merged; nothing when one cannot be read or does not fit.
std::optional<CurveStats> MergePartials(
    const std::vector<std::string>& partials, const StatsOptions& options, std::ostream& err)
{
    // The first partial sets kind, serial resistor, smoothing and grid density, and MergeStats
    // reports any later partial that does not fit them. The first failing partial stops the merge,
    // and then nothing is written.
    std::optional<CurveStats> merged;
    for (const std::string& name : partials) {
        DecodedStats decoded = ReadStatsPartial(name);
        if (decoded.error) {
            err << "voxacurve: " << QuotedName(name) << ": " << *decoded.error << '\n';
            return std::nullopt;
        }
        if (!merged) {
            merged = CurveStats {};
            // For example, partials written at 48 points per octave and --ppo 24 give a merge at
            // 24.
            merged->perOctave
                = options.perOctaveGiven ? options.perOctave : decoded.stats.perOctave;
            merged->kind = decoded.stats.kind;
            merged->serialResistor = decoded.stats.serialResistor;
            merged->smoothing = decoded.stats.smoothing;
        }
        if (const auto misfit = MergeStats(*merged, std::move(decoded.stats))) {
            err << "voxacurve: " << QuotedName(name) << ": does not merge: " << *misfit << '\n';
            return std::nullopt;
        }
    }
    return merged;
}

// Writes the text to the path, or to out for none or "-"; false (said on
// err) when it could not be written.
bool WriteText(
    const std::string& path, const std::string& text, std::ostream& out, std::ostream& err)
{
    // An empty path and "-" both mean the output stream.
    if (path.empty() || path == "-") {
        out << text;
        return true;
    }
    if (const auto writeError = WriteWhole(path, BytesOf(text), Flush::Lazily)) {
        err << "voxacurve: cannot write " << QuotedName(path) << ": " << *writeError << '\n';
        return false;
    }
    return true;
}

// One file per statistic into the directory of -o; false when something was
// not written.
bool WriteStatisticFiles(CurveStats& stats, std::span<const StatsRow> rows,
    const StatsOptions& options, std::ostream& out, std::ostream& err)
{
    const TextFormat format = options.format.value_or(DefaultTextFormat(stats.kind));
    if (!TextFormatFitsKind(format, stats.kind)) {
        err << "voxacurve: " << TextFormatExtension(format) << " does not hold "
            << KindWords(stats.kind) << "; use "
            << TextFormatExtension(DefaultTextFormat(stats.kind)) << " or csv\n";
        return false;
    }
    std::error_code error;
    // Also succeeds when the directory already exists.
    fs::create_directories(options.output, error);
    if (error) {
        err << "voxacurve: cannot make the directory " << options.output << ": " << error.message()
            << '\n';
        return false;
    }
    const std::vector<std::string> names = StatisticNames(options.percentiles);
    bool written = true;
    // `written &=` keeps going after a failed write, so every other file is still tried. The loop
    // stops before the last name, which gets no file here.
    for (std::size_t s = 0; s + 1 < names.size(); ++s)
        written &= WriteText(
            (fs::path(options.output) / (names[s] + "." + TextFormatExtension(format))).string(),
            FormatStatisticText(stats, rows, options.percentiles, s, format), out, err);
    return written;
}

bool WriteStats(
    CurveStats& stats, const StatsOptions& options, std::ostream& out, std::ostream& err)
{
    // The rows are computed once and serve both output forms.
    const std::vector<StatsRow> rows = ComputeStatsRows(stats, options.percentiles);
    if (options.outputIsDirectory)
        return WriteStatisticFiles(stats, rows, options, out, err);
    return WriteText(options.output, FormatStatsCsv(stats, rows, options.percentiles), out, err);
}

bool WritePartial(
    const CurveStats& stats, const std::string& output, std::ostream& out, std::ostream& err)
{
    std::random_device random;
    // A 64-bit run number from two draws: the first shifted into the high 32 bits, then XORed with
    // the second. It is encoded with the partial.
    const uint64_t run = (uint64_t {random()} << 32) ^ random();
    const std::vector<unsigned char> bytes = EncodeStatsPartial(stats, run);
    // "-" writes the raw partial bytes to out.
    if (output == "-") {
        out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
        return true;
    }
    if (const auto writeError = WriteWhole(output, bytes, Flush::Lazily)) {
        err << "voxacurve: cannot write " << QuotedName(output) << ": " << *writeError << '\n';
        return false;
    }
    return true;
}

} // namespace

int RunStats(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = ParseArguments(args,
        WithFileListOptions({{"--ppo", true}, {"--percentiles", true}, {"--kind", true},
            {"--format", true}, {"-o", true}, {"--serial-resistor", true}, {"--partial", false},
            {"--merge", false}, {"--smooth", true}}));
    // Every option is checked before any file is touched.
    const StatsOptions options = OptionsOf(parsed);
    const bool merge = options.mode == StatsMode::Merge;
    // --files-from may supply the files later, so an empty command-line list is allowed with it.
    if (parsed.files.empty() && !parsed.values.contains("--files-from"))
        throw UsageError(
            merge ? "--merge needs at least one PART" : "stats needs at least one FILE");

    CurveStats stats;
    if (merge) {
        std::optional<CurveStats> merged = MergePartials(parsed.files, options, err);
        if (!merged)
            return kExitFailed;
        stats = std::move(*merged);
    } else {
        // What the walk or the file list could not give counts as refused.
        const int problems = ExpandInputFiles(parsed, std::cin, err);
        stats = CollectStats(parsed.files, options, err);
        // Problems from the walk or the list are added to the curves refused.
        stats.refused += static_cast<uint64_t>(problems);
    }
    err << "voxacurve: statistics of " << Counted(stats.curves, "curve", "curves") << "; "
        << Counted(stats.refused, "file", "files") << " refused or unreadable\n";
    const bool clean = stats.refused == 0;
    if (options.mode == StatsMode::Partial)
        return WritePartial(stats, options.output, out, err) && clean ? kExitOk : kExitFailed;
    // Text output needs at least one curve; a partial does not.
    if (stats.curves == 0) {
        err << "voxacurve: no curve to take statistics of\n";
        return kExitFailed;
    }
    const bool written = WriteStats(stats, options, out, err);
    return clean && written ? kExitOk : kExitFailed;
}
