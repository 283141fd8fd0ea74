#include "tools/voxacurve/SqliteExport.h"

#include "app/FileReplace.h"
#include "curves/CurveInfo.h"
#include "curves/CurveText.h"
#include "curves/NameQuoting.h"
#include "curves/OctaveSmoothing.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/ReadAhead.h"
#include "tools/voxacurve/SqliteArchive.h"
#include "tools/voxacurve/SqliteDatabase.h"
#include "tools/voxacurve/SqlitePoints.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>
#include <string>

namespace
{

namespace fs = std::filesystem;

struct SqliteOptions {
    std::string output;
    ArchiveSettings settings;
    float serialResistor = 0;
    bool append = false;
};

SqliteOptions SqliteOptionsOf(const ParsedArguments& parsed)
{
    SqliteOptions options;
    options.output = parsed.value("-o", "");
    if (options.output.empty() || options.output == "-")
        throw UsageError("--format sqlite needs -o DB, a database file");
    if (parsed.values.contains("--ppo"))
        options.settings.perOctave
            = static_cast<int>(ParseIntegerOption("--ppo", parsed.values.at("--ppo"), 0, 1000));
    options.settings.smoothing = SmoothingOf(parsed);
    options.serialResistor = SerialResistorOf(parsed);
    options.append = parsed.has("--append");
    return options;
}

// Points gathered before they are sorted into a run, about 24 MB; two
// chunks and the sort's room are held, so the memory does not grow with
// the number of curves.
constexpr std::size_t kPointsPerChunk = 1 << 20;

// Writes each curve's row as it comes and gathers their points into chunks;
// a second thread sorts a full chunk into a run while the next one is
// gathered, so at most two chunks are held.
class ChunkPipeline
{
public:
    ChunkPipeline(CurveWriter& curves, PointRuns& runs)
        : m_curves(curves)
        , m_runs(runs)
    {
        m_gathering.reserve(kPointsPerChunk);
        m_handedOver.reserve(kPointsPerChunk);
    }
    ChunkPipeline(const ChunkPipeline&) = delete;
    ChunkPipeline& operator=(const ChunkPipeline&) = delete;
    ~ChunkPipeline()
    {
        if (m_sorting.valid())
            m_sorting.wait();
    }

    // The new curve's row id.
    sqlite3_int64 add(const CurveSummary& summary, std::span<const BandPoint> points)
    {
        const sqlite3_int64 curve = m_curves.insert(summary);
        if (m_gathering.size() + points.size() > kPointsPerChunk)
            handOver();
        for (const BandPoint& point : points)
            m_gathering.push_back({point.frequency, curve, point.magnitude});
        return curve;
    }

    // Hands over the rest and waits for the runs; throws their failure.
    void finish()
    {
        handOver();
        if (m_sorting.valid())
            m_sorting.get();
    }

private:
    // The two chunks' buffers take turns, which keeps their memory mapped.
    void handOver()
    {
        if (m_gathering.empty())
            return;
        if (m_sorting.valid())
            m_sorting.get();
        m_gathering.swap(m_handedOver);
        m_gathering.clear();
        m_sorting = std::async(std::launch::async, [this] { m_runs.add(m_handedOver); });
    }

    CurveWriter& m_curves;
    PointRuns& m_runs;
    std::vector<PointRow> m_gathering, m_handedOver;
    std::future<void> m_sorting;
};

// Files read and resampled ahead of the writing, on threads of their own.
constexpr unsigned kReadingThreads = 2;
constexpr std::size_t kFilesReadAhead = 64;

// What the export writes of one file: its summary (refused or not), its
// points and what to say of them, and the file's identity; or the name the
// database holds the file under already.
struct CurvePoints {
    CurveSummary summary;
    std::vector<BandPoint> points;
    std::vector<std::string> warnings;
    std::optional<FileIdentity> file;
    const std::string* heldAs = nullptr;
};

// The summary the database takes: SummarizeCurveFile's without the range of
// the levels, which would read the whole band once more.
CurveSummary SummaryOfRow(const std::string& name, const CurveFile& file, float serialResistor)
{
    const std::optional<CurveKind> kind = CurveKindOfName(name);
    if (!kind || CurveRefusal(file, *kind))
        return SummarizeCurveFile(name, file, serialResistor); // the refusal, no band read
    CurveSummary summary;
    summary.name = name;
    summary.extension = CurveExtension(name);
    summary.kind = *kind;
    summary.header = file.header;
    summary.serialResistor = serialResistor;
    return summary;
}

CurvePoints ReadCurvePoints(
    const std::string& name, const SqliteOptions& options, const KnownFiles& known)
{
    CurvePoints read;
    read.summary.name = name;
    read.file = IdentityOfFile(name);
    if (read.file && (read.heldAs = known.find(*read.file)))
        return read;
    CurveFile file = ReadCurveFile(name);
    read.summary = SummaryOfRow(name, file, options.serialResistor);
    if (read.summary.refusal)
        return read;
    const ArchiveSettings& settings = options.settings;
    if (settings.smoothing)
        SmoothCurveBand(file, *settings.smoothing);
    BandValues band = ReadBandValues(file, read.summary.kind, read.summary.serialResistor);
    read.warnings = BandWarnings(band);
    read.points = settings.perOctave > 0
        ? ResamplePerOctave(band.points, read.summary.kind, settings.perOctave)
        : std::move(band.points);
    return read;
}

// Writes every curve of the command line into the database, within its
// transaction, leaving out the files it holds already. Returns the exit code.
int WriteCurves(sqlite3* db, const ParsedArguments& parsed, const SqliteOptions& options,
    const KnownFiles& known, std::ostream& err)
{
    int exitCode = kExitOk;
    CurveWriter curves(db, {options.settings.smoothing, options.settings.perOctave});
    FileWriter files(db);
    PointRuns runs;
    ChunkPipeline pipeline(curves, runs);
    ReadAhead<CurvePoints> reading(
        parsed.files.size(),
        [&](std::size_t i) { return ReadCurvePoints(parsed.files[i], options, known); },
        kReadingThreads, kFilesReadAhead);
    while (const std::optional<CurvePoints> read = reading.next()) {
        const std::string name = QuotedName(read->summary.name);
        if (read->heldAs) {
            err << "voxacurve: " << name << ": in " << options.output << " already as "
                << QuotedName(*read->heldAs) << ", left out\n";
            continue;
        }
        if (read->summary.refusal) {
            err << "voxacurve: " << name << ": refused: " << *read->summary.refusal << '\n';
            exitCode = kExitFailed;
            continue;
        }
        for (const std::string& warning : read->warnings)
            err << "voxacurve: " << name << ": " << warning << '\n';
        const sqlite3_int64 curve = pipeline.add(read->summary, read->points);
        if (read->file)
            files.insert(curve, *read->file);
    }
    pipeline.finish();
    runs.writeInto(db);
    return exitCode;
}

// Marks the temporary a new database is made under beside its name.
constexpr const char* kTemporaryMarker = ".voxacurve-export.";

// A new database is made under a temporary name and given its name only
// when it is whole and the name still free: a killed export leaves no
// database behind (its temporary is removed by a later export), and one that
// loses a race for the name never touches the winner's file.
int ExportIntoNewDatabase(
    const ParsedArguments& parsed, const SqliteOptions& options, std::ostream& err)
{
    std::string temporary;
    if (const int error = CreateTemporaryFor(options.output, kTemporaryMarker, temporary)) {
        err << "voxacurve: " << options.output
            << ": cannot make a temporary file beside it: " << std::strerror(error) << '\n';
        return kExitFailed;
    }
    try {
        int exitCode;
        {
            const Database db = OpenDatabase(temporary);
            // No other program opens the temporary and a failure removes it,
            // so it needs no journal beside it (nor room for its name).
            Execute(db.get(), "PRAGMA journal_mode = MEMORY");
            // Written lazily, as the text export writes: only a power failure
            // right after the export could lose it.
            Execute(db.get(), "PRAGMA synchronous = OFF");
            // A new table of points grows only at its end, which the library's
            // small default cache holds; a quarter of the writes of the
            // default 4 kB pages.
            Execute(db.get(), "PRAGMA page_size = 16384");
            Execute(db.get(), "BEGIN IMMEDIATE");
            CreateArchiveTables(db.get(), options.settings);
            exitCode = WriteCurves(db.get(), parsed, options, KnownFiles(), err);
            Execute(db.get(), "COMMIT");
        }
        if (const int error = RenameIfFree(temporary, options.output))
            throw DatabaseError(error == EEXIST
                    ? "exists already: another program made it while this export ran; "
                      "nothing was written"
                    : std::strerror(error));
        return exitCode;
    } catch (const DatabaseError& failure) {
        err << "voxacurve: " << options.output << ": " << failure.what() << '\n';
        ::unlink(temporary.c_str());
        return kExitFailed;
    }
}

// Time an --append waits for another program's lock on the database.
constexpr int kLockWaitMs = 5000;

// The curves are added in one transaction under the library's journal: a
// killed --append is rolled back when the database is next opened.
int AppendToDatabase(const ParsedArguments& parsed, const SqliteOptions& options, std::ostream& err)
{
    try {
        const Database db = OpenDatabase(options.output);
        sqlite3_busy_timeout(db.get(), kLockWaitMs);
        Execute(db.get(), "PRAGMA synchronous = OFF");
        // Points added to a table go all over it; a larger cache keeps the
        // pages they go into.
        Execute(db.get(), "PRAGMA cache_size = -65536");
        Execute(db.get(), "BEGIN IMMEDIATE");
        CheckArchiveToAppend(db.get(), options.settings);
        KnownFiles known;
        known.load(db.get());
        const int exitCode = WriteCurves(db.get(), parsed, options, known, err);
        Execute(db.get(), "COMMIT");
        return exitCode;
    } catch (const DatabaseError& failure) {
        err << "voxacurve: " << options.output << ": " << failure.what() << '\n';
        return kExitFailed;
    }
}

// The library names a database's journal by its name and "-journal".
bool JournalNameFits(const std::string& database)
{
    constexpr std::size_t kNameMax = 255;
    return fs::path(database).filename().string().size() + std::strlen("-journal") <= kNameMax;
}

} // namespace

int RunSqliteExport(ParsedArguments& parsed, std::ostream& err)
{
    const SqliteOptions options = SqliteOptionsOf(parsed);
    std::error_code error;
    // A link to nowhere holds the name too; a name that cannot be looked at
    // fails where its temporary cannot be made beside it.
    const fs::file_type type = fs::symlink_status(options.output, error).type();
    const bool exists = type != fs::file_type::not_found && type != fs::file_type::none;
    if (exists && !options.append) {
        err << "voxacurve: " << options.output
            << ": exists already; give --append to add the curves to it\n";
        return kExitFailed;
    }
    if (exists && !fs::is_regular_file(options.output, error))
        throw UsageError("-o " + options.output + ": not a regular file");
    if (exists && !JournalNameFits(options.output)) {
        err << "voxacurve: " << options.output
            << ": too long a name to append to: its journal's name would pass 255 bytes\n";
        return kExitFailed;
    }
    const int inputProblems = ExpandInputFiles(parsed, std::cin, err);
    const int exitCode = exists ? AppendToDatabase(parsed, options, err)
                                : ExportIntoNewDatabase(parsed, options, err);
    return inputProblems > 0 ? kExitFailed : exitCode;
}
