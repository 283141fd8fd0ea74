/*
 * Converts between curve magnitudes and the FRD, ZMA and CSV text formats. Export writes comment
 * lines about the source, then one row per point with frequency, magnitude and phase, optionally
 * after resampling onto a per-octave grid anchored at 1 kHz. Interpolation is linear in dB over
 * log frequency, so impedances are interpolated geometrically. Import goes the other way:
 * BuildImportedCurve checks the text's points and derives a header with level factor 1. It then
 * fills all N/2 bins by interpolating the points, holding the end values beyond them.
 */
#include "curves/CurveText.h"

#include "curves/OctaveSmoothing.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>

namespace
{

// The magnitude on the axis the interpolation is linear on: dB.
double ToDecibels(CurveKind kind, double magnitude)
{
    // Response magnitudes are already in dB; an impedance is mapped to 20 log10 so that
    // FromDecibels can undo it.
    return kind == CurveKind::Impedance ? 20.0 * std::log10(magnitude) : magnitude;
}

double FromDecibels(CurveKind kind, double decibels)
{
    return kind == CurveKind::Impedance ? std::pow(10.0, decibels / 20.0) : decibels;
}

// The value a curve file stores for a magnitude (LevelFactor 1).
double StoredValue(const ImportSettings& settings, double magnitude)
{
    // With level factor 1, 0 dB stores 1 and 20 dB stores 10, and 8 Ohm over a 1000 Ohm resistor
    // stores 0.008. A resistor of 0 gives infinity or NaN, which the range check in
    // BuildImportedCurve refuses.
    return settings.kind == CurveKind::Response ? std::pow(10.0, magnitude / 20.0)
                                                : magnitude / settings.serialResistor;
}

// The UpperFrequency of a band whose last frequency is `last`. The viewer
// draws the bins below round(N * UpperFrequency / fs), so the band ends at
// the first bin above the last bin that `last` reaches (within a thousandth
// of a bin, the precision of a frequency in a text), at most at rate/2:
// every bin up to the last frequency is drawn, and an exported band imports
// to the same bins.
double UpperBandEdge(double last, const ImportSettings& settings)
{
    const double binWidth = static_cast<double>(settings.sampleRate) / settings.transformLength;
    // At 48000 Hz and N 65536 a bin is 0.732421875 Hz wide. A last frequency of 20000 Hz reaches
    // bin 27306, so the edge is 27307 bin widths, 20000.244140625 Hz, and the viewer draws up to
    // bin 27306. The 1e-3 lets a bin frequency printed a little short still count as its own bin.
    const double lastBin = std::floor(last / binWidth + 1e-3);
    return std::min((lastBin + 1) * binWidth, settings.sampleRate / 2.0);
}

} // namespace

std::string FormatFrequency(double f)
{
    return FormatNumber(f, 9) + " Hz";
}

std::optional<TextFormat> TextFormatOfName(std::string_view name)
{
    if (name == "frd")
        return TextFormat::Frd;
    if (name == "zma")
        return TextFormat::Zma;
    if (name == "csv")
        return TextFormat::Csv;
    return std::nullopt;
}

std::string TextFormatExtension(TextFormat format)
{
    switch (format) {
    case TextFormat::Frd:
        return "frd";
    case TextFormat::Zma:
        return "zma";
    case TextFormat::Csv:
        // Csv reaches the return after the switch, which also covers any value outside the
        // enumeration.
        break;
    }
    return "csv";
}

TextFormat DefaultTextFormat(CurveKind kind)
{
    return kind == CurveKind::Response ? TextFormat::Frd : TextFormat::Zma;
}

bool TextFormatFitsKind(TextFormat format, CurveKind kind)
{
    // CSV suits both kinds, FRD only a response and ZMA only an impedance.
    return format == TextFormat::Csv || format == DefaultTextFormat(kind);
}

FrequencyRange MinimumPhaseRange(const CurveHeader& header)
{
    const BinRange bins = BandBins(header);
    // The low end doubles the first bin's frequency, using at least bin 1 so it is never 0 Hz; the
    // high end halves the last bin's. For bins 28 to 27306 at 0.732421875 Hz this gives 41.015625
    // to 9999.755859375 Hz.
    return {
        2 * BinFrequency(header, std::max(bins.first, 1)), BinFrequency(header, bins.end - 1) / 2};
}

std::vector<std::string> ExportComments(const CurveSummary& summary,
    std::optional<int> pointsPerOctave, std::optional<int> smoothing, bool minimumPhase)
{
    std::string source;
    // Bytes outside printable ASCII, newlines included, become '?', so the name cannot break a
    // comment line.
    for (const char c : summary.name)
        source += (c >= 0x20 && c < 0x7F) ? c : '?';
    const CurveHeader& h = summary.header;
    const BinRange bins = BandBins(h);
    std::vector<std::string> comments;
    comments.push_back("Exported by voxacurve from " + source);
    if (summary.kind == CurveKind::Response)
        comments.push_back("Kind: " + summary.extension
            + ", frequency response in dB = 20 log10(level factor x value)");
    else
        comments.push_back("Kind: " + summary.extension
            + ", impedance curve in Ohm = value x serial resistor of "
            + FormatNumber(summary.serialResistor, 9) + " Ohm");
    comments.push_back("Transform length " + std::to_string(h.TransformLength) + ", sample rate "
        + std::to_string(h.SampleRate) + " Hz, bin width " + FormatFrequency(BinFrequency(h, 1)));
    comments.push_back("Band " + FormatNumber(h.LowerFrequency, 9) + " to "
        + FormatFrequency(h.UpperFrequency) + " (bins " + std::to_string(bins.first) + " to "
        + std::to_string(bins.end - 1) + "), level factor " + FormatNumber(h.LevelFactor, 9));
    if (smoothing)
        comments.push_back(SmoothingComment(*smoothing));
    if (pointsPerOctave)
        comments.push_back("Resampled to " + std::to_string(*pointsPerOctave)
            + " points per octave, linearly in dB over log frequency");
    // Without minimum phase, the phase lines are left out.
    if (!minimumPhase) {
        comments.push_back("The source holds magnitudes only: the phase column is 0");
        return comments;
    }
    const FrequencyRange accurate = MinimumPhaseRange(h);
    comments.push_back("Phase: the minimum phase of the magnitude in degrees (-180 to 180), "
                       "computed from the bins by the real cepstrum, the magnitude continued "
                       "beyond the band with the slope at each end");
    comments.push_back("The phase is accurate from " + FormatNumber(accurate.low, 9) + " to "
        + FormatFrequency(accurate.high));
    return comments;
}

namespace
{

// Degrees wrapped to -180 ... 180 with three decimals.
std::string FormatPhase(double degrees)
{
    // remainder gives -180 to 180 inclusive, and -180 is turned into 180 so each angle has one
    // text. For example, 540 gives -180 by the round-to-even rule and is written 180.000.
    double wrapped = std::remainder(degrees, 360.0);
    if (wrapped == -180.0)
        wrapped = 180.0;
    char buffer[64];
    const auto r
        = std::to_chars(buffer, buffer + sizeof buffer, wrapped, std::chars_format::fixed, 3);
    // A small negative angle rounds to "-0.000", which is written without its sign.
    return std::string(buffer, r.ptr) == "-0.000" ? "0.000" : std::string(buffer, r.ptr);
}

} // namespace

std::string FormatMagnitude(CurveKind kind, double magnitude)
{
    if (kind == CurveKind::Impedance)
        return FormatNumber(magnitude, 7);
    char buffer[64];
    const auto r
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed, 4);
    return std::string(buffer, r.ptr);
}

std::string FormatCurveText(TextFormat format, CurveKind kind,
    const std::vector<std::string>& comments, std::span<const BandPoint> points,
    std::span<const double> phases)
{
    const bool csv = format == TextFormat::Csv;
    const std::string magnitudeTitle
        = kind == CurveKind::Response ? "Magnitude (dB)" : "Impedance (Ohm)";
    std::string text;
    // CSV has a title row only; the other formats put the comments and the column titles behind "*
    // ".
    if (csv)
        text += "Frequency (Hz)," + magnitudeTitle + ",Phase (deg)\n";
    else {
        for (const std::string& comment : comments)
            text += "* " + comment + "\n";
        text += "* Frequency (Hz)  " + magnitudeTitle + "  Phase (deg)\n";
    }
    const char separator = csv ? ',' : ' ';
    for (std::size_t i = 0; i < points.size(); ++i) {
        text += FormatNumber(points[i].frequency, 9);
        text += separator;
        text += FormatMagnitude(kind, points[i].magnitude);
        text += separator;
        // An empty phases span writes 0; otherwise phases needs an entry for each point.
        text += phases.empty() ? "0" : FormatPhase(phases[i]);
        text += '\n';
    }
    return text;
}

double InterpolateMagnitude(std::span<const BandPoint> points, CurveKind kind, double f)
{
    // Outside the points the end magnitudes are held, with nothing extrapolated. points must not
    // be empty and must rise in frequency.
    if (f <= points.front().frequency)
        return points.front().magnitude;
    if (f >= points.back().frequency)
        return points.back().magnitude;
    // Here f lies strictly between the ends, so the first point above f has a point before it.
    const auto above = std::upper_bound(points.begin(), points.end(), f,
        [](double freq, const BandPoint& p) { return freq < p.frequency; });
    return InterpolateBetween(*(above - 1), *above, kind, f);
}

double InterpolateBetween(const BandPoint& a, const BandPoint& b, CurveKind kind, double f)
{
    // A point at 0 Hz has no logarithm, so a span starting there takes the upper point's value.
    if (a.frequency <= 0)
        return b.magnitude;
    // t is the position on log frequency: between 100 and 400 Hz, f 200 gives t 0.5. So 80 and 86
    // dB give 83 dB, and 4 and 16 Ohm give 8 Ohm, because the step runs in dB.
    const double t = std::log(f / a.frequency) / std::log(b.frequency / a.frequency);
    const double da = ToDecibels(kind, a.magnitude);
    const double db = ToDecibels(kind, b.magnitude);
    return FromDecibels(kind, da + t * (db - da));
}

OctaveIndices OctaveIndicesBetween(double low, double high, int perOctave)
{
    // Grid point k lies at 1000 x 2^(k / perOctave) Hz, and the 1e-6 keeps a bound that sits on a
    // grid point despite rounding. At 3 per octave, 20 to 20000 Hz gives k from -16 to 12, about
    // 24.8 to 16000 Hz.
    const auto position = [&](double f) { return perOctave * std::log2(f / 1000.0); };
    return {static_cast<long long>(std::ceil(position(low) - 1e-6)),
        static_cast<long long>(std::floor(position(high) + 1e-6))};
}

double OctaveFrequency(long long k, int perOctave)
{
    return 1000.0 * std::exp2(static_cast<double>(k) / perOctave);
}

std::vector<double> OctaveFrequencies(double low, double high, int perOctave)
{
    const OctaveIndices indices = OctaveIndicesBetween(low, high, perOctave);
    std::vector<double> frequencies;
    for (long long k = indices.first; k <= indices.last; ++k)
        frequencies.push_back(OctaveFrequency(k, perOctave));
    return frequencies;
}

std::vector<BandPoint> ResamplePerOctave(
    std::span<const BandPoint> points, CurveKind kind, int perOctave)
{
    std::vector<BandPoint> resampled;
    if (points.empty())
        return resampled;
    // Only grid points between the first and last frequency are made, so nothing is extrapolated.
    for (const double f :
        OctaveFrequencies(points.front().frequency, points.back().frequency, perOctave))
        resampled.push_back({f, InterpolateMagnitude(points, kind, f)});
    return resampled;
}

ImportedCurve BuildImportedCurve(std::span<const TextPoint> points, const ImportSettings& settings)
{
    ImportedCurve curve;
    const char* unit = settings.kind == CurveKind::Response ? " dB" : " Ohm";
    for (const TextPoint& p : points) {
        const double value = StoredValue(settings, p.magnitude);
        // FLT_MIN is the smallest positive normal float, so each stored value must be a positive,
        // normal, finite float, and the negated test also catches NaN. The first point out of
        // range is reported with its line.
        if (!(value >= FLT_MIN && value <= FLT_MAX)) {
            curve.error = TextError {p.line,
                "the magnitude " + FormatNumber(p.magnitude, 9) + unit
                    + " lies beyond what a curve file can hold"};
            return curve;
        }
    }
    const double nyquist = settings.sampleRate / 2.0;
    // points must not be empty, since front() is read here.
    if (points.front().frequency >= nyquist) {
        curve.error = TextError {points.front().line,
            "the first frequency " + FormatFrequency(points.front().frequency)
                + " is not below half the sample rate (" + FormatFrequency(nyquist) + ")"};
        return curve;
    }
    // Level factor 1 makes a stored 10^(dB/20) read back as the same dB. The lower edge is the
    // first frequency, and the upper edge comes from UpperBandEdge.
    curve.header = {1.0f, settings.sampleRate, settings.transformLength,
        static_cast<float>(UpperBandEdge(points.back().frequency, settings)),
        static_cast<float>(points.front().frequency)};
    std::vector<BandPoint> band;
    for (const TextPoint& p : points)
        band.push_back({p.frequency, p.magnitude});
    // N/2 values are what ParseCurveFile needs after the header. Every bin gets one, and bins
    // beyond the points hold the end magnitudes.
    curve.values.resize(static_cast<std::size_t>(settings.transformLength / 2));
    for (std::size_t k = 0; k < curve.values.size(); ++k) {
        const double f = BinFrequency(curve.header, static_cast<int>(k));
        curve.values[k] = static_cast<float>(
            StoredValue(settings, InterpolateMagnitude(band, settings.kind, f)));
    }
    return curve;
}
