/*
 * Judges curve files against an upper limit, a lower limit or both, and prints a line or a JSON
 * element per file, then a tally, exiting with kExitOk only when the tally says all passed.
 * RunCheck parses the options into an Alignment and a Limits; LimitsOf also checks that the
 * alignment fits the limits. It then gives ReadAhead a judge that runs JudgeFile for one index,
 * and the main loop takes one result per listed name with next(). JudgeFile refuses a file, or
 * smooths and shifts its points and passes them to the CheckerPool. Its free list of checkers is
 * the only state the judging threads change together, and a mutex guards it.
 */
#include "tools/voxacurve/CheckCommand.h"

#include "archive/CheckReport.h"
#include "archive/LimitCheck.h"
#include "archive/LimitText.h"
#include "curves/CurveText.h"
#include "curves/NameQuoting.h"
#include "curves/OctaveSmoothing.h"
#include "tools/voxacurve/Arguments.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/Limits.h"
#include "tools/voxacurve/ReadAhead.h"

#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace
{

// How each response is shifted before it is judged: to 0 dB at a frequency
// (--offset-to), or onto the limits' mean over a band (--offset-band).
struct Alignment {
    // Never set together with band, because AlignmentOf throws when both options are given.
    std::optional<double> at; // Hz
    std::optional<std::pair<double, double>> band; // Hz, low < high
    std::string bandText; // as given
};

// Parses both options, or neither, into an Alignment and throws UsageError on a bad value. For
// example "100:1000" gives the band 100 to 1000 Hz, "1000:100" fails LO < HI, and "100" has no
// colon and is refused.
Alignment AlignmentOf(const ParsedArguments& parsed)
{
    Alignment alignment;
    if (parsed.values.contains("--offset-to")) {
        alignment.at = ParseNumberOption("--offset-to", parsed.values.at("--offset-to"));
        // An empty optional from ParseNumberOption counts as an unreadable number, the same as a
        // frequency at or below 0.
        if (!alignment.at || *alignment.at <= 0)
            throw UsageError("--offset-to must be a frequency in Hz above 0");
    }
    if (!parsed.values.contains("--offset-band"))
        return alignment;
    // --offset-to has been parsed by now, so the exclusion is only tested when --offset-band is
    // also present.
    if (alignment.at)
        throw UsageError("--offset-to and --offset-band exclude each other: give one of them");
    const std::string& text = parsed.values.at("--offset-band");
    const std::size_t colon = text.find(':');
    const auto part = [&](std::size_t from, std::size_t count) {
        return ParseNumberOption("--offset-band", text.substr(from, count));
    };
    // Without a colon neither part is parsed, so the message below quotes the whole text.
    const auto low = colon == std::string::npos ? std::nullopt : part(0, colon);
    // A count of npos takes everything after the first colon, so a second colon stays inside the
    // high part and goes to ParseNumberOption.
    const auto high = colon == std::string::npos ? std::nullopt : part(colon + 1, text.npos);
    // The bounds test is written as a negation so that a NaN bound is refused too, because every
    // comparison with NaN is false.
    if (!low || !high || !(*low > 0 && *low < *high))
        throw UsageError("--offset-band must be two frequencies in Hz as LO:HI with 0 < LO < HI, "
                         "not \""
            + text + "\"");
    alignment.band = std::pair {*low, *high};
    // Built from the parsed numbers, so messages show them in FormatNumber's form and not as they
    // were typed.
    alignment.bandText = FormatNumber(*low, 9) + ":" + FormatNumber(*high, 9) + " Hz";
    return alignment;
}

// The limits of the run, of one kind; empty points for a limit not given.
struct Limits {
    // Once LimitsOf returns, at least one of these is set.
    std::optional<Limit> upper, lower;
    // The kind of the upper limit if given, else of the lower; both must agree.
    CurveKind kind = CurveKind::Response;
    // Copies of the limits' points, which the checkers and OffsetOntoLimitsOver take directly.
    std::vector<BandPoint> upperPoints, lowerPoints;
};

// UsageError when the alignment cannot be made on the limits: a shift of
// levels against impedance limits, a band reaching beyond a limit.
void CheckAlignmentFits(const Alignment& alignment, const Limits& limits)
{
    // Without --offset-to or --offset-band there is nothing to fit.
    if (!alignment.at && !alignment.band)
        return;
    const char* option = alignment.at ? "--offset-to" : "--offset-band";
    // Either alignment shifts levels, so impedance limits refuse both options.
    if (limits.kind == CurveKind::Impedance)
        throw UsageError(std::string(option)
            + " shifts the levels of responses, and the limits are impedance curves");
    if (!alignment.band)
        return;
    const auto [low, high] = *alignment.band;
    // Each given limit must cover the whole band, taking its first and last points as its span: a
    // limit from 20 to 20000 Hz accepts 100:1000 but refuses 10:1000.
    for (const std::optional<Limit>* limit : {&limits.upper, &limits.lower}) {
        if (!*limit)
            continue;
        const double from = (*limit)->points().front().frequency;
        const double to = (*limit)->points().back().frequency;
        if (low < from || high > to)
            throw UsageError("--offset-band " + alignment.bandText + " reaches beyond the limit "
                + (*limit)->path() + " (" + FormatNumber(from, 6) + " to " + FormatNumber(to, 6)
                + " Hz)");
    }
}

Limits LimitsOf(const ParsedArguments& parsed, const Alignment& alignment)
{
    // Either limit alone is enough; a curve is then judged against only that side.
    if (!parsed.values.contains("--upper") && !parsed.values.contains("--lower"))
        throw UsageError("check needs --upper U, --lower L or both");
    const float resistor = SerialResistorOf(parsed);
    Limits limits;
    if (parsed.values.contains("--upper")) {
        limits.upper.emplace(parsed.values.at("--upper"), resistor);
        limits.upperPoints = limits.upper->points();
    }
    if (parsed.values.contains("--lower")) {
        limits.lower.emplace(parsed.values.at("--lower"), resistor);
        limits.lowerPoints = limits.lower->points();
    }
    // Read before the kinds are compared; if they differ the throw below follows, so the upper's
    // kind never stands for a mixed pair.
    limits.kind = (limits.upper ? *limits.upper : *limits.lower).kind();
    if (limits.upper && limits.lower && limits.upper->kind() != limits.lower->kind())
        throw UsageError("the upper limit " + limits.upper->path() + " is "
            + CurveKindWords(limits.upper->kind()) + ", the lower limit " + limits.lower->path()
            + " " + CurveKindWords(limits.lower->kind()) + ": a curve is judged against limits "
            + "of its own kind");
    // The fit can only be checked here, because it needs the limits' kind and frequency span.
    CheckAlignmentFits(alignment, limits);
    return limits;
}

// The limit checkers of the reading threads: each keeps the limits' levels
// of the last curve's frequencies, so a thread takes one for itself.
class CheckerPool
{
public:
    // Keeps a reference, so the Limits must outlive the pool; in RunCheck both are locals and the
    // pool is declared after them.
    explicit CheckerPool(const Limits& limits)
        : m_limits(limits)
    {
    }

    // The checker leaves the free list before it is used, so no two threads share one. The check
    // runs without the lock, and the checker goes back afterwards for the next caller.
    LimitResult Check(std::span<const BandPoint> curve)
    {
        std::unique_ptr<LimitChecker> checker = take();
        LimitResult result = checker->Check(curve);
        const std::lock_guard lock(m_mutex);
        m_free.push_back(std::move(checker));
        return result;
    }

private:
    // The lock is dropped before a new checker is built, so building one does not hold up other
    // threads. The pool grows only while every existing checker is busy.
    std::unique_ptr<LimitChecker> take()
    {
        {
            const std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                std::unique_ptr<LimitChecker> checker = std::move(m_free.back());
                m_free.pop_back();
                return checker;
            }
        }
        return std::make_unique<LimitChecker>(
            m_limits.upperPoints, m_limits.lowerPoints, m_limits.kind);
    }

    const Limits& m_limits;
    std::mutex m_mutex;
    // Checkers that are not in use; the mutex guards every access.
    std::vector<std::unique_ptr<LimitChecker>> m_free;
};

// Why a name that names no curve kind is refused: a directory that came out
// of a walk unlisted, a file that cannot be read, or the name itself.
std::string KindlessRefusal(const std::string& name)
{
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overloads report a failed status as false instead of throwing, so a missing
    // name falls through to WhyUnreadable.
    if (fs::is_directory(name, error)) {
        // The iterator is made only to learn whether the directory can be listed; just its error
        // is used.
        fs::directory_iterator listing(name, error);
        return error ? "cannot be read: a directory that cannot be listed"
                     : "cannot be read: a directory, not a regular file";
    }
    // A readable regular file that reaches here has a name without a curve kind.
    if (fs::is_regular_file(name, error))
        return "not a curve file name (EE, EA, AE, AA or OHM)";
    return "cannot be read: " + WhyUnreadable(name);
}

// The judgement of one curve file, or why it is refused.
std::variant<LimitResult, std::string> JudgeFile(const std::string& name, const Limits& limits,
    CheckerPool& checkers, const Alignment& alignment, float resistor, std::optional<int> smoothing)
{
    // The kind comes from the name alone, before anything is read.
    const std::optional<CurveKind> kind = CurveKindOfName(name);
    if (!kind)
        return KindlessRefusal(name);
    CurveFile file = ReadCurveFile(name);
    if (const auto refusal = CurveRefusal(file, *kind))
        return *refusal;
    // Smoothing works on the file's data, before band values are read from it, so the limits judge
    // the smoothed curve.
    if (smoothing)
        SmoothCurveBand(file, *smoothing);
    // Checked after reading and smoothing, so a file of the other kind still gets its own refusal
    // first if it has one.
    if (*kind != limits.kind)
        return "no limit for it: " + (limits.upper ? *limits.upper : *limits.lower).path() + " is "
            + CurveKindWords(limits.kind) + ", not " + CurveKindWords(*kind);
    // The serial resistor converts impedance values here, with the same resistor as the limits.
    std::vector<BandPoint> points = ReadBandValues(file, *kind, resistor).points;
    if (const auto why = FirstUnmeasurablePoint(points, *kind))
        return *why;
    // Runs only when --offset-to was given; AlignmentOf rules out having both shifts.
    if (alignment.at) {
        auto shifted = OffsetToZeroAt(points, *alignment.at);
        // An empty band is told apart first, because the message below reads front() and back().
        if (!shifted && points.empty())
            return "--offset-to " + FormatNumber(*alignment.at, 9) + " Hz: its band holds no bin";
        if (!shifted)
            return "--offset-to " + FormatNumber(*alignment.at, 9)
                + " Hz lies outside the bins of its band, "
                + FormatNumber(points.front().frequency, 6) + " to "
                + FormatNumber(points.back().frequency, 6) + " Hz";
        points = std::move(*shifted);
    }
    // Moves the curve onto the limits' mean over the band; an empty result means no bin of the
    // curve lies inside it.
    if (alignment.band) {
        auto shifted = OffsetOntoLimitsOver(points, limits.upperPoints, limits.lowerPoints,
            alignment.band->first, alignment.band->second);
        if (!shifted)
            return "--offset-band " + alignment.bandText + " holds none of its bins";
        points = std::move(*shifted);
    }
    // Only a curve that passed every refusal reaches a checker.
    return checkers.Check(points);
}

// Files read and judged ahead of the report, on threads of their own.
constexpr unsigned kJudgingThreads = 2;
// These two values are passed to ReadAhead in RunCheck, after the file count and the judge.
constexpr std::size_t kFilesJudgedAhead = 64;

// One file judged, with its line (or JSON element) of the report.
struct JudgedFile {
    // Either the checker's result or the text of a refusal.
    std::variant<LimitResult, std::string> judged;
    // Formatted on the judging thread, so the main loop only writes it out.
    std::string report;
};

} // namespace

// Parses the options, builds the alignment and limits, expands the inputs, and judges and prints
// each file in list order. A UsageError from the parsing steps leaves the command before any file
// is read.
int RunCheck(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    ParsedArguments parsed = ParseArguments(args,
        WithFileListOptions(
            {{"--upper", true}, {"--lower", true}, {"--offset-to", true}, {"--offset-band", true},
                {"--json", false}, {"--serial-resistor", true}, {"--smooth", true}}));
    // Names may still come from --files-from, so an empty list is accepted when that option is
    // given.
    if (parsed.files.empty() && !parsed.values.contains("--files-from"))
        throw UsageError("check needs at least one FILE");
    // Parsed before the limits, because LimitsOf checks the alignment against them.
    const Alignment alignment = AlignmentOf(parsed);
    const Limits limits = LimitsOf(parsed, alignment);
    const float resistor = SerialResistorOf(parsed);
    const bool json = parsed.has("--json");
    const std::optional<int> smoothing = SmoothingOf(parsed);
    CheckTally tally(limits.kind);
    CheckerPool checkers(limits);
    // What could not be walked or listed counts as refused.
    tally.AddRefused(static_cast<std::size_t>(ExpandInputFiles(parsed, std::cin, err)));

    // Runs on judging threads with index i; besides parsed.files[i] it only reads the captured
    // settings and uses the pool, which locks by itself.
    const auto judge = [&](std::size_t i) {
        const std::string& name = parsed.files[i];
        JudgedFile file {JudgeFile(name, limits, checkers, alignment, resistor, smoothing), {}};
        // A refusal is reported with its reason; in JSON, JsonName and JsonString write the name
        // and the reason.
        if (const auto* why = std::get_if<std::string>(&file.judged))
            file.report = json ? "{\"name\": " + JsonName(name)
                    + ", \"result\": \"refused\", \"reason\": " + JsonString(*why) + "}"
                               : QuotedName(name) + ": refused: " + *why;
        else
            file.report = json
                ? FormatCheckJson(name, std::get<LimitResult>(file.judged), limits.kind)
                : FormatCheckLine(name, std::get<LimitResult>(file.judged), limits.kind);
        return file;
    };
    // Built after ExpandInputFiles has filled parsed.files, so the count covers names from
    // directories and lists.
    ReadAhead<JudgedFile> judging(parsed.files.size(), judge, kJudgingThreads, kFilesJudgedAhead);
    // One line per file, or one element of the JSON array, in the list's order.
    bool first = true;
    // Each name takes exactly one next(), and the tally is kept here on the main thread in list
    // order.
    for (const std::string& name : parsed.files) {
        const JudgedFile file = *judging.next();
        if (json)
            out << (first ? "{\"files\": [\n  " : ",\n  ") << file.report;
        else
            out << file.report << '\n';
        first = false;
        if (const auto* result = std::get_if<LimitResult>(&file.judged))
            tally.Add(name, *result);
        else
            tally.AddRefused();
    }
    if (json)
        out << (first ? "{\"files\": [" : "\n") << "], " << tally.JsonMembers() << "}\n";
    else
        out << tally.Lines();
    // Only a notice: the exit code still comes from allPassed below.
    if (tally.checked() == 0)
        err << "voxacurve: no curve file to check was given or found: nothing was judged\n";
    return tally.allPassed() ? kExitOk : kExitFailed;
}
