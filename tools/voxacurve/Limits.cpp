/*
 * Loads a limit curve. A name with a curve-file kind is read as a binary curve file, which must
 * pass the viewer's refusal check, give band values, and have no unmeasurable point. Any other
 * name is read as a limit text, whose own contents give its kind. Every failure throws UsageError
 * naming the path. PointsFor then hands out the points only for the kind the limit holds.
 */
#include "tools/voxacurve/Limits.h"

#include "app/WriteWhole.h"
#include "archive/LimitText.h"
#include "curves/CurveFile.h"
#include "curves/CurveText.h"
#include "tools/voxacurve/Arguments.h"

std::string CurveKindWords(CurveKind kind)
{
    return kind == CurveKind::Response ? "a frequency response" : "an impedance curve";
}

Limit::Limit(std::string path, float serialResistor)
    : path_(std::move(path))
{
    if (const std::optional<CurveKind> kind = CurveKindOfName(path_)) {
        const CurveFile file = ReadCurveFile(path_);
        if (const auto refusal = CurveRefusal(file, *kind))
            throw UsageError(path_ + ": the limit cannot be used: " + *refusal);
        kind_ = *kind;
        // The serial resistor applies only to binary limits; it is not used when a limit text is
        // read.
        points_ = ReadBandValues(file, *kind, serialResistor).points;
        if (points_.empty())
            throw UsageError(path_ + ": the limit cannot be used: no drawable value in its band");
        if (const auto why = FirstUnmeasurablePoint(points_, kind_))
            throw UsageError(path_ + ": the limit cannot be used: " + *why);
        return;
    }
    std::string text;
    if (const auto readError = ReadWholeFile(path_, kMaxTextBytes, text))
        throw UsageError(path_ + ": the limit cannot be read: " + *readError);
    LimitText limit = ReadLimitText(text, CurveExtension(path_));
    if (limit.error)
        throw UsageError("the limit " + path_
            + (limit.error->line > 0 ? ":" + std::to_string(limit.error->line) : "") + ": "
            + limit.error->message);
    kind_ = limit.kind;
    points_ = std::move(limit.points);
}

std::variant<std::vector<BandPoint>, std::string> Limit::PointsFor(CurveKind kind) const
{
    // For example, asking for an impedance curve from a response limit returns "PATH is a
    // frequency response, not an impedance curve".
    if (kind != kind_)
        return path_ + " is " + CurveKindWords(kind_) + ", not " + CurveKindWords(kind);
    return points_;
}
