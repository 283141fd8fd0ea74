/*
 * Checks a reader of limit texts and the limit judgement built on it. The first input byte picks
 * one of four extensions and the rest is the text. A refusal needs words and a non-negative line.
 * Otherwise the reader must give at least two measurable points with strictly rising frequency, of
 * the kind the extension demands. The points are then judged as a curve against themselves, raised
 * by one step, and raised at every other point. Runs, margins and the report texts are checked in
 * each case, and response limits also get the band offset check.
 */
#include "fuzz/LimitTextChecks.h"

#include "archive/CheckReport.h"
#include "archive/LimitCheck.h"
#include "archive/LimitText.h"
#include "curves/CurveText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string_view>
#include <vector>

namespace
{

using Problem = std::optional<std::string>;
using Points = std::vector<BandPoint>;

// The magnitude raised by one step: 1 dB, or 10 % of the Ohm.
double Raised(CurveKind kind, double magnitude)
{
    // For an impedance of 8 Ohm the raised value is 8.8; for a level of 80 dB it is 81.
    return kind == CurveKind::Response ? magnitude + 1 : magnitude * 1.1;
}

Problem CheckLimitPoints(const LimitText& limit, std::string_view extension)
{
    // When the reader refuses, nothing else is checked; the caller returns right after this.
    if (limit.error)
        return limit.error->message.empty() || limit.error->line < 0
            ? Problem("a refusal without words or with a negative line")
            : std::nullopt;
    // Only frd and zma tie the kind; csv and txt may give either.
    if ((extension == "frd" && limit.kind != CurveKind::Response)
        || (extension == "zma" && limit.kind != CurveKind::Impedance))
        return "a limit of another kind than its extension gives";
    if (limit.points.size() < 2)
        return "a limit of fewer than two points";
    for (std::size_t i = 0; i < limit.points.size(); ++i) {
        if (UnmeasurablePoint(limit.kind, limit.points[i]))
            return "a limit point no measurement holds accepted";
        // Written as a negation so that NaN frequencies also count as not rising.
        if (i > 0 && !(limit.points[i].frequency > limit.points[i - 1].frequency))
            return "limit points whose frequency does not rise";
    }
    return std::nullopt;
}

// Runs rising and apart, each within the curve with its worst point inside.
Problem CheckRuns(const LimitJudgement& judgement, const Points& curve)
{
    // Each run must start strictly after the previous run's last frequency, so touching runs fail.
    // Starting at -1 lets the first run begin at any frequency from 0 up.
    double after = -1;
    for (const LimitExcess& run : judgement.excesses) {
        if (!(run.firstFrequency > after && run.firstFrequency <= run.worstFrequency
                && run.worstFrequency <= run.lastFrequency
                && run.lastFrequency <= curve.back().frequency
                && run.firstFrequency >= curve.front().frequency))
            return "runs beyond a limit that overlap, fall or lie outside the curve";
        if (!(run.worst > 0) || !std::isfinite(run.worst))
            return "a run beyond a limit by nothing";
        after = run.lastFrequency;
    }
    if (!judgement.excesses.empty()) {
        // The margin must equal the negated largest excess exactly, with no tolerance: a worst of
        // 1.5 needs a margin of -1.5.
        double worst = 0;
        for (const LimitExcess& run : judgement.excesses)
            worst = std::max(worst, run.worst);
        if (!judgement.margin || judgement.margin->distance != -worst)
            return "a margin that is not the negated worst excess";
    }
    return std::nullopt;
}

Problem CheckWords(const std::string& text)
{
    std::size_t digits = 0;
    for (const char c : text) {
        // Counts digits in a row and resets on any other character, so a thirteenth consecutive
        // digit is reported; the quoted text is capped at 300 characters.
        digits = std::isdigit(static_cast<unsigned char>(c)) ? digits + 1 : 0;
        if (digits > 12)
            return "a report with a number of more than twelve digits: " + text.substr(0, 300);
    }
    if (text.find("nan") != std::string::npos || text.find("inf") != std::string::npos)
        return "a report with a non-finite number: " + text.substr(0, 300);
    return std::nullopt;
}

Problem CheckReports(const LimitResult& result, const Points& curve, CurveKind kind)
{
    for (const auto* judgement : {&result.upper, &result.lower})
        if (*judgement)
            if (const Problem p = CheckRuns(**judgement, curve))
                return p;
    // A tally holding this one result under "C", so its lines and JSON members are checked like
    // the single-result texts.
    CheckTally tally(kind);
    tally.Add("C", result);
    for (const std::string& text : {FormatCheckLine("C", result, kind),
             FormatCheckJson("C", result, kind), tally.Lines(), tally.JsonMembers()})
        if (const Problem p = CheckWords(text))
            return p;
    return std::nullopt;
}

// The margin of a judgement against one limit, when it is the expected one
// (for the raise, within a millionth of it).
bool MarginIs(const std::optional<LimitJudgement>& judgement, double expected)
{
    // The tolerance grows with the value: 1e-6 for an expected 0, and 2e-6 for an expected -1.
    return judgement && judgement->margin
        && std::abs(judgement->margin->distance - expected) <= 1e-6 * (1 + std::abs(expected));
}

Problem CheckJudgements(const Points& limit, CurveKind kind)
{
    Points between = limit; // the limit's values between its points too
    for (std::size_t i = 1; i < limit.size(); ++i) {
        // The geometric middle of two neighbours, e.g. 200 between 100 and 400; it is added only
        // when strictly between them, so a first frequency of 0 gives 0 and is skipped.
        const double f = std::sqrt(limit[i - 1].frequency * limit[i].frequency);
        if (f > limit[i - 1].frequency && f < limit[i].frequency)
            between.push_back({f, InterpolateMagnitude(limit, kind, f)});
    }
    // The middles were appended at the end, so sorting restores rising frequency.
    std::sort(between.begin(), between.end(),
        [](const BandPoint& a, const BandPoint& b) { return a.frequency < b.frequency; });
    // The limit with its middles, judged against itself as both upper and lower limit, must pass
    // with both margins 0.
    const LimitResult itself = CheckLimits(between, kind, limit, limit);
    if (!itself.passed() || !MarginIs(itself.upper, 0) || !MarginIs(itself.lower, 0))
        return "a limit that is not passed with margins 0 by itself";
    Points raised = limit, alternate = limit;
    for (std::size_t i = 0; i < limit.size(); ++i) {
        raised[i].magnitude = Raised(kind, limit[i].magnitude);
        if (i % 2 == 0)
            alternate[i].magnitude = raised[i].magnitude;
    }
    // Raising every point must give a single upper run from the first to the last limit frequency,
    // and no run below the lower limit.
    const LimitResult up = CheckLimits(raised, kind, limit, limit);
    if (!up.upper || up.upper->excesses.size() != 1
        || up.upper->excesses[0].firstFrequency != limit.front().frequency
        || up.upper->excesses[0].lastFrequency != limit.back().frequency
        || !up.lower->excesses.empty())
        return "a raised limit not beyond the upper limit in one run over all its points";
    if (kind == CurveKind::Response && (!MarginIs(up.upper, -1) || !MarginIs(up.lower, 1)))
        return "a curve raised by 1 dB whose margins are not -1 and 1 dB";
    // Only the even indices are raised and no lower limit is given. For n points that is (n + 1) /
    // 2 raised points, each its own run, because the odd points lie on the limit: 5 points give 3
    // runs.
    const LimitResult every = CheckLimits(alternate, kind, limit, {});
    if (every.upper->excesses.size() != (limit.size() + 1) / 2)
        return "every other point raised, but not each its own run";
    for (const LimitResult* result : {&itself, &up, &every})
        if (const Problem p = CheckReports(*result, result == &itself ? between : limit, kind))
            return p;
    return std::nullopt;
}

Problem CheckBandOffset(const Points& limit)
{
    // The band starts at the first frequency unless that is 0 or below, then at the second; it
    // ends at the last.
    const double low = limit.front().frequency > 0 ? limit.front().frequency : limit[1].frequency;
    const double high = limit.back().frequency;
    if (!(low < high))
        return std::nullopt;
    // Raised by 5 dB and then offset onto the limits, the curve must have the limit's power
    // average over the band, within 1e-6.
    Points raised = limit;
    for (BandPoint& p : raised)
        p.magnitude += 5;
    const auto shifted = OffsetOntoLimitsOver(raised, limit, limit, low, high);
    if (!shifted)
        return "a band of the limit's own points holds none of them";
    const double got = *PowerAverageOver(*shifted, low, high);
    const double want = *PowerAverageOver(limit, low, high);
    if (!(std::abs(got - want) <= 1e-6))
        return "a curve shifted onto the limit over a band without the limit's power average";
    return std::nullopt;
}

} // namespace

std::optional<std::string> CheckLimitTextInput(std::span<const unsigned char> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    static const char* const kExtensions[] = {"frd", "zma", "csv", "txt"};
    // The byte modulo 4 picks the extension: 0 frd, 1 zma, 2 csv, 3 txt, so a byte of 6 gives csv.
    const std::string_view extension = kExtensions[bytes[0] % std::size(kExtensions)];
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()) + 1, bytes.size() - 1);
    const LimitText limit = ReadLimitText(text, extension);
    if (const Problem p = CheckLimitPoints(limit, extension))
        return p;
    if (limit.error)
        return std::nullopt;
    if (const Problem p = CheckJudgements(limit.points, limit.kind))
        return p;
    // Only response limits get the power average check.
    return limit.kind == CurveKind::Response ? CheckBandOffset(limit.points) : std::nullopt;
}
