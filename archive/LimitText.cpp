/*
 * Tests points against the bounds a measurement can hold, and reads limit texts, refusing any that
 * break those bounds. Measurable is the cheap test run on every point. UnmeasurablePoint builds
 * the reason in words only for a point that fails. ReadLimitText parses the text first, then
 * refuses the whole limit at its first bad point, naming that point's line.
 */
#include "archive/LimitText.h"

#include "curves/KindedText.h"

#include <algorithm>
#include <cmath>

namespace
{

std::string Number(double value)
{
    // Infinities and NaN are named in words instead of being formatted.
    return std::isfinite(value) ? FormatNumber(value, 9) : "(not a finite number)";
}

// Whether a point lies within what a measurement holds; every point of every
// curve of an archive passes here, so the words of UnmeasurablePoint are made
// only for a point that is refused.
bool Measurable(CurveKind kind, const BandPoint& point)
{
    const double m = point.magnitude;
    // Every comparison with NaN is false, so a NaN frequency or magnitude fails here. An impedance
    // of zero or below fails as well, while 0 Hz passes.
    return point.frequency >= 0 && point.frequency <= kMaxMeasuredFrequency
        && (kind == CurveKind::Response ? std::abs(m) <= kMaxMeasuredLevel
                                        : m >= kMinMeasuredImpedance && m <= kMaxMeasuredImpedance);
}

} // namespace

std::optional<std::string> UnmeasurablePoint(CurveKind kind, const BandPoint& point)
{
    if (Measurable(kind, point))
        return std::nullopt;
    // The negated test sends a NaN frequency here too. The frequency is checked first, so a point
    // bad in both ways reports its frequency.
    if (!(point.frequency >= 0 && point.frequency <= kMaxMeasuredFrequency))
        return "the frequency " + Number(point.frequency)
            + " Hz lies beyond what a measurement holds (0 to 1e+09 Hz)";
    const double m = point.magnitude;
    const auto at = [&] { return " at " + Number(point.frequency) + " Hz"; };
    if (kind == CurveKind::Response && !(std::abs(m) <= kMaxMeasuredLevel))
        return "the level " + Number(m) + " dB" + at()
            + " lies beyond what a measurement holds (-1000 to 1000 dB)";
    if (kind == CurveKind::Impedance && !(m >= kMinMeasuredImpedance && m <= kMaxMeasuredImpedance))
        return "the impedance " + Number(m) + " Ohm" + at()
            + " lies beyond what a measurement holds (1e-09 to 1e+09 Ohm)";
    return std::nullopt;
}

std::optional<std::string> FirstUnmeasurablePoint(std::span<const BandPoint> points, CurveKind kind)
{
    const auto refused = std::find_if_not(
        points.begin(), points.end(), [&](const BandPoint& p) { return Measurable(kind, p); });
    // Only the first refused point gets its words built.
    return refused == points.end() ? std::nullopt : UnmeasurablePoint(kind, *refused);
}

LimitText ReadLimitText(std::string_view text, std::string_view extension)
{
    const KindedCurveText read = ParseKindedCurveText(text, extension);
    LimitText limit;
    limit.kind = read.kind;
    limit.error = read.parsed.error;
    // On a parse error the limit is returned with no points.
    if (limit.error)
        return limit;
    for (const TextPoint& p : read.parsed.points) {
        const BandPoint point {p.frequency, p.magnitude};
        if (const auto why = UnmeasurablePoint(limit.kind, point)) {
            limit.error = TextError {p.line, *why};
            // The points read so far are dropped, so a refused limit never carries a partial
            // curve.
            limit.points.clear();
            return limit;
        }
        limit.points.push_back(point);
    }
    return limit;
}
