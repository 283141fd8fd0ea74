/*
 * Turns a LimitResult into check's text line or its JSON object, and keeps the batch tally.
 * FormatCheckLine and FormatCheckJson both begin with CheckResultWord. They then give each excess
 * run of the upper limit and then the lower, followed by what was not judged and the margins. Text
 * numbers go through Distance and Hz, JSON numbers through Json. CheckTally::Add counts each
 * result in one counter and keeps the smallest margin distance seen so far, which Lines and
 * JsonMembers report with the counts.
 */
#include "archive/CheckReport.h"

#include "curves/NameQuoting.h"

#include <cstdio>

namespace
{

// A distance in dB or Ohm with two decimals; one below 0.005 that is not 0
// with two significant digits.
std::string Distance(double value)
{
    // For example, 0.0031 goes to FormatNumber with two significant digits rather than becoming
    // "0.00", while exactly 0 still prints as "0.00".
    if (value != 0 && value > -0.005 && value < 0.005)
        return FormatNumber(value, 2);
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string Hz(double frequency)
{
    return FormatNumber(frequency, 6);
}

std::string Unit(CurveKind kind)
{
    return kind == CurveKind::Response ? "dB" : "Ohm";
}

std::string Json(double value)
{
    return FormatNumber(value, 9);
}

std::string RunWords(const LimitExcess& run, CurveKind kind)
{
    // A run at a single frequency reads "at 5000 Hz", a longer one "from 1200 to 3400 Hz", and
    // both are followed by the worst distance and its frequency.
    const std::string span = run.firstFrequency == run.lastFrequency
        ? "at " + Hz(run.firstFrequency) + " Hz"
        : "from " + Hz(run.firstFrequency) + " to " + Hz(run.lastFrequency) + " Hz";
    return span + " by up to " + Distance(run.worst) + " " + Unit(kind) + " at "
        + Hz(run.worstFrequency) + " Hz";
}

std::string ExcessWords(const LimitJudgement& judgement, const std::string& which, CurveKind kind)
{
    std::string words = which;
    // The first run follows the label after a space; each later run is joined with ", ".
    for (std::size_t i = 0; i < judgement.excesses.size(); ++i)
        words += (i == 0 ? " " : ", ") + RunWords(judgement.excesses[i], kind);
    return words;
}

std::string UncoveredWords(
    const LimitResult& result, const LimitJudgement& judgement, const std::string& which)
{
    // A curveTo above 0 is taken as the curve having a drawable range to show; otherwise the words
    // say it has no drawable value.
    return "the " + which + " limit (" + Hz(judgement.from) + " to " + Hz(judgement.to)
        + " Hz) covers none of its bins ("
        + (result.curveTo > 0 ? Hz(result.curveFrom) + " to " + Hz(result.curveTo) + " Hz"
                              : "it has no drawable value")
        + ")";
}

// What was not judged, "; "-separated; empty when every limit judged.
std::string NotJudgedWords(const LimitResult& result)
{
    std::string words;
    // The upper limit is handled before the lower. A limit that is absent adds nothing; only a
    // given limit that covers none of the bins adds words.
    for (const auto& [judgement, which] :
        {std::pair {&result.upper, "upper"}, std::pair {&result.lower, "lower"}}) {
        if (*judgement && !(*judgement)->covers())
            words += (words.empty() ? "" : "; ") + UncoveredWords(result, **judgement, which);
    }
    return words;
}

std::string MarginWords(const LimitResult& result, CurveKind kind)
{
    std::string words;
    for (const auto& [judgement, which] :
        {std::pair {&result.upper, "upper"}, std::pair {&result.lower, "lower"}}) {
        // Limits that are absent or have no margin are skipped. The first margin opens with ";
        // margin: " and a second one is joined with ", ".
        if (!*judgement || !(*judgement)->margin)
            continue;
        const LimitMargin& margin = *(*judgement)->margin;
        words += (words.empty() ? "; margin: " : ", ") + std::string(which) + " "
            + Distance(margin.distance) + " " + Unit(kind) + " at " + Hz(margin.frequency) + " Hz";
    }
    return words;
}

std::string ExcessJson(const std::optional<LimitJudgement>& judgement)
{
    std::string json = "[";
    // An absent limit gives "[]". A size above 1 means something beyond the "[" has already been
    // written, so a separator is needed.
    if (judgement)
        for (const LimitExcess& run : judgement->excesses)
            json += (json.size() > 1 ? ", " : "") + std::string("{\"from\": ")
                + Json(run.firstFrequency) + ", \"to\": " + Json(run.lastFrequency)
                + ", \"worst\": " + Json(run.worst) + ", \"at\": " + Json(run.worstFrequency) + "}";
    return json + "]";
}

std::string MarginJson(const std::optional<LimitJudgement>& judgement)
{
    // This gives null both when the limit is absent and when it has no margin.
    if (!judgement || !judgement->margin)
        return "null";
    return "{\"distance\": " + Json(judgement->margin->distance)
        + ", \"at\": " + Json(judgement->margin->frequency) + "}";
}

} // namespace

std::string CheckResultWord(const LimitResult& result)
{
    // failed is tested before judged, so a result beyond one limit counts as "fail" even when the
    // other limit judged nothing.
    return result.failed() ? "fail" : result.judged() ? "pass" : "not judged";
}

std::string FormatCheckLine(const std::string& name, const LimitResult& result, CurveKind kind)
{
    std::string line = QuotedName(name) + ": " + CheckResultWord(result);
    std::string what;
    // add drops empty parts, so separators appear only between real parts; the first part is
    // introduced by ": ".
    const auto add = [&](const std::string& words) {
        if (!words.empty())
            what += (what.empty() ? ": " : "; ") + words;
    };
    if (result.upper && !result.upper->excesses.empty())
        add(ExcessWords(*result.upper, "above the upper limit", kind));
    if (result.lower && !result.lower->excesses.empty())
        add(ExcessWords(*result.lower, "below the lower limit", kind));
    add(NotJudgedWords(result));
    // The margins always come last, after the excesses and the not-judged words.
    return line + what + MarginWords(result, kind);
}

std::string FormatCheckJson(const std::string& name, const LimitResult& result, CurveKind kind)
{
    const std::string notJudged = NotJudgedWords(result);
    // The reason member is present only when some limit covers none of its points.
    return "{\"name\": " + JsonName(name) + ", \"result\": \"" + CheckResultWord(result)
        + "\", \"unit\": \"" + Unit(kind) + "\", \"above\": " + ExcessJson(result.upper)
        + ", \"below\": " + ExcessJson(result.lower) + ", \"margin\": {\"upper\": "
        + MarginJson(result.upper) + ", \"lower\": " + MarginJson(result.lower) + "}"
        + (notJudged.empty() ? "" : ", \"reason\": " + JsonString(notJudged)) + "}";
}

void CheckTally::Add(const std::string& name, const LimitResult& result)
{
    // The conditional yields a reference to one counter, so each result is counted in exactly one
    // of the three.
    ++(result.failed() ? failed_ : result.judged() ? passed_ : notJudged_);
    for (const auto& [judgement, upper] :
        {std::pair {&result.upper, true}, std::pair {&result.lower, false}}) {
        if (!*judgement || !(*judgement)->margin)
            continue;
        const LimitMargin& margin = *(*judgement)->margin;
        // A strict < keeps the earlier curve on a tie. A negative distance, beyond a limit, is
        // smaller than any positive margin, so the worst overshoot wins.
        if (!closest_ || margin.distance < closest_->margin.distance)
            closest_ = Closest {name, upper, margin};
    }
}

std::string CheckTally::Lines() const
{
    // The count of checked files includes the refused ones.
    const std::size_t files = checked();
    std::string lines = "checked " + std::to_string(files) + (files == 1 ? " file: " : " files: ")
        + std::to_string(passed_) + " pass, " + std::to_string(failed_) + " fail, "
        + std::to_string(notJudged_) + " not judged, " + std::to_string(refused_)
        + " refused or unreadable\n";
    // The yield counts judged curves only. For example, with 1 pass, 2 fail and 1 refused, it is
    // 100 * 1 / 3, printed as 33.3 %.
    const std::size_t judged = passed_ + failed_;
    // Returning here drops the closest approach from the text even when a not-judged result had a
    // margin; JsonMembers still reports it.
    if (judged == 0)
        return lines + "yield: no curve judged\n";
    char percent[32];
    std::snprintf(percent, sizeof percent, "%.1f", 100.0 * passed_ / judged);
    lines += "yield " + std::string(percent) + " % (" + std::to_string(passed_) + " of "
        + std::to_string(judged) + " judged)";
    if (closest_)
        lines += "; closest to the limits at " + Hz(closest_->margin.frequency)
            + " Hz: " + Distance(closest_->margin.distance) + " " + Unit(kind_) + " to the "
            + (closest_->upper ? "upper" : "lower") + " limit";
    return lines + "\n";
}

std::string CheckTally::JsonMembers() const
{
    const std::size_t judged = passed_ + failed_;
    std::string json = "\"checked\": " + std::to_string(checked())
        + ", \"pass\": " + std::to_string(passed_) + ", \"fail\": " + std::to_string(failed_)
        + ", \"notJudged\": " + std::to_string(notJudged_) + ", \"refused\": "
        + std::to_string(refused_) + ", \"judged\": " + std::to_string(judged) + ", \"yield\": "
        + (judged == 0 ? "null" : Json(static_cast<double>(passed_) / judged)) + ", \"closest\": ";
    // closest is null when no added result had a margin.
    if (!closest_)
        return json + "null";
    return json + "{\"name\": " + JsonName(closest_->name) + ", \"limit\": \""
        + (closest_->upper ? "upper" : "lower") + "\", \"distance\": "
        + Json(closest_->margin.distance) + ", \"at\": " + Json(closest_->margin.frequency) + "}";
}
