/*
 * Turns a curve file and its name into what the viewer would show of it. The kind comes from the
 * upper-cased extension. CurveRefusal checks the reader's status, the band's bins and, for a
 * response, the level factor. Only a file it passes has its band read into magnitudes in dB or
 * Ohm. SummarizeCurve gathers the header, the band size, the range and the count of undrawable
 * values, and FormatSummaryLine and FormatSummaryJson render them; a refused summary is rendered
 * with its reason alone.
 */
#include "curves/CurveInfo.h"

#include "curves/ArithmeticFault.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace
{

std::string DescribeStatus(CurveFileStatus status)
{
    switch (status) {
    case CurveFileStatus::Ok:
        break;
    case CurveFileStatus::Unreadable:
        return "cannot be read (missing, not a regular file, or a read error)";
    case CurveFileStatus::Truncated:
        return "truncated (shorter than its 20-byte header and N/2 values)";
    case CurveFileStatus::BadHeader:
        return "bad header (the transform length is not even and 2 to 65536, or the sample "
               "rate is not positive)";
    }
    // Reached for Ok, which has no reason to give.
    return "";
}

std::string FormatFixedDecimals(double value, int decimals)
{
    // to_chars writes a point whatever the locale; 43.2149 with two decimals gives "43.21".
    char buffer[64];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

std::string UnitOf(CurveKind kind)
{
    // Any kind but Response counts as impedance here, and likewise in KindWord.
    return kind == CurveKind::Response ? "dB" : "Ohm";
}

std::string KindWord(CurveKind kind)
{
    return kind == CurveKind::Response ? "response" : "impedance";
}

// JSON has no NaN or infinity: null stands for them and for a missing value.
std::string JsonNumberOrNull(const std::optional<double>& value)
{
    // A float level factor arrives converted to double, so the NaN factor of an impedance curve
    // prints as null.
    return value && std::isfinite(*value) ? FormatNumber(*value, 9) : "null";
}

} // namespace

std::string CurveExtension(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    const std::size_t point = name.rfind('.');
    // Only a point after the last slash counts: "dir.v/SPEAKER" has no extension, "a.b.ohm" gives
    // "OHM", and "name." gives an empty one.
    if (point == std::string::npos || (slash != std::string::npos && point < slash))
        return "";
    std::string extension = name.substr(point + 1);
    // Only ASCII letters are changed, without the locale, so "ea" and "Ea" both become "EA".
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; });
    return extension;
}

std::optional<CurveKind> CurveKindOfName(const std::string& name)
{
    const std::string extension = CurveExtension(name);
    if (extension == "EE" || extension == "EA" || extension == "AE" || extension == "AA")
        return CurveKind::Response;
    if (extension == "OHM")
        return CurveKind::Impedance;
    return std::nullopt;
}

std::optional<std::string> CurveRefusal(const CurveFile& file, CurveKind kind)
{
    // A reason the reader recorded is more precise than the status text, so it wins.
    if (!file.ok())
        return file.unreadable.empty() ? DescribeStatus(file.status)
                                       : "cannot be read: " + file.unreadable;
    try {
        // DrawnBins is called only for the fault it may raise; its bins are not used.
        DrawnBins(file.header);
    } catch (const ArithmeticFault& fault) {
        return "its band cannot be drawn: " + DescribeFault(fault.kind());
    }
    const float factor = file.header.LevelFactor;
    // The test is negated so that a NaN factor, for which every comparison is false, is refused
    // too.
    if (kind == CurveKind::Response && !(factor > 0.0f && std::isfinite(factor))) {
        FaultKind fault = FaultKind::InvalidOperation;
        try {
            // CheckedLn runs only to name the fault this factor raises. If it raises none, the
            // message falls back to InvalidOperation.
            CheckedLn(factor);
        } catch (const ArithmeticFault& f) {
            fault = f.kind();
        }
        return "level factor " + FormatNumber(factor, 9)
            + " cannot give a level: " + DescribeFault(fault);
    }
    return std::nullopt;
}

BinRange BandBins(const CurveHeader& header)
{
    const BinRange drawn = DrawnBins(header);
    // The file holds N/2 values, so the band is cut there, and end is kept at least at first. With
    // N 1024, drawn bins 10 to 600 become 10 to 512, and drawn bins 600 to 700 become an empty
    // range at 600.
    const int end = std::min(drawn.end, header.TransformLength / 2);
    return {drawn.first, std::max(drawn.first, end)};
}

double BinFrequency(const CurveHeader& header, int i)
{
    // The product is formed in double before dividing, so no integer overflows and no fraction is
    // lost: bin 1 at 48000 Hz and N 65536 is 0.732421875 Hz.
    return static_cast<double>(i) * header.SampleRate / header.TransformLength;
}

std::optional<double> CurveMagnitude(
    CurveKind kind, const CurveHeader& header, float value, float serialResistor)
{
    // Zero, negatives and NaN fail the first test; infinities fail the second.
    if (!(value > 0.0f) || !std::isfinite(value))
        return std::nullopt;
    const double magnitude = kind == CurveKind::Response
        ? 20.0 * std::log10(static_cast<double>(header.LevelFactor) * value)
        : static_cast<double>(value) * serialResistor;
    // A non-finite level factor or serial resistor can still give an infinite or NaN result, and
    // that value is dropped like a bad one.
    if (!std::isfinite(magnitude))
        return std::nullopt;
    return magnitude;
}

BandValues ReadBandValues(const CurveFile& file, CurveKind kind, float serialResistor)
{
    BandValues band;
    const BinRange bins = BandBins(file.header);
    band.points.reserve(static_cast<std::size_t>(bins.end - bins.first));
    // values[i] stays in range because BandBins never ends past N/2, the number of values a parsed
    // file holds; rising i gives rising frequency.
    for (int i = bins.first; i < bins.end; ++i) {
        const auto magnitude = CurveMagnitude(kind, file.header, file.values[i], serialResistor);
        if (magnitude)
            band.points.push_back({BinFrequency(file.header, i), *magnitude});
        else
            ++band.undrawable;
    }
    return band;
}

std::vector<std::string> BandWarnings(const BandValues& band)
{
    std::vector<std::string> warnings;
    // When every value of the band is undrawable, both warnings appear.
    if (band.undrawable > 0)
        warnings.push_back("warning: " + std::to_string(band.undrawable)
            + " values the viewer cannot draw (<= 0, NaN or infinite) left out");
    if (band.points.empty())
        warnings.push_back("warning: no values in the band");
    return warnings;
}

CurveSummary SummarizeCurveFile(
    const std::string& name, const CurveFile& file, float serialResistor)
{
    const auto kind = CurveKindOfName(name);
    if (kind)
        return SummarizeCurve(name, file, *kind, serialResistor);
    // An unknown extension refuses the file without looking at its header, and kind stays at its
    // default.
    CurveSummary summary;
    summary.name = name;
    summary.extension = CurveExtension(name);
    summary.refusal = "not a curve file name (the extension must be EE, EA, AE, AA or OHM)";
    return summary;
}

CurveSummary SummarizeCurve(
    const std::string& name, const CurveFile& file, CurveKind kind, float serialResistor)
{
    CurveSummary summary;
    summary.name = name;
    summary.extension = CurveExtension(name);
    summary.kind = kind;
    summary.refusal = CurveRefusal(file, kind);
    // A refused summary keeps the defaults below, and neither formatter prints them.
    if (summary.refusal)
        return summary;
    summary.header = file.header;
    summary.serialResistor = serialResistor;
    const BinRange bins = BandBins(file.header);
    summary.bandBins = bins.end - bins.first;
    const BandValues band = ReadBandValues(file, kind, serialResistor);
    summary.undrawable = band.undrawable;
    for (const BandPoint& p : band.points) {
        // The first point seeds both bounds through value_or. Both are set in the same loop, so
        // they are either both set or both empty, which FormatSummaryLine relies on when it
        // dereferences maximum.
        summary.minimum = std::min(summary.minimum.value_or(p.magnitude), p.magnitude);
        summary.maximum = std::max(summary.maximum.value_or(p.magnitude), p.magnitude);
    }
    return summary;
}

std::string FormatSummaryLine(const CurveSummary& s)
{
    if (s.refusal)
        return QuotedName(s.name) + ": refused: " + *s.refusal;
    const CurveHeader& h = s.header;
    std::string line = QuotedName(s.name) + ": " + KindWord(s.kind) + " " + s.extension;
    line += ", N " + std::to_string(h.TransformLength);
    line += ", " + std::to_string(h.SampleRate) + " Hz";
    line += ", bin " + FormatNumber(BinFrequency(h, 1), 9) + " Hz";
    line += ", band " + FormatNumber(h.LowerFrequency, 9) + " to "
        + FormatNumber(h.UpperFrequency, 9) + " Hz";
    line += ", level factor " + FormatNumber(h.LevelFactor, 9);
    if (s.kind == CurveKind::Impedance)
        line += ", serial resistor " + FormatNumber(s.serialResistor, 9) + " Ohm";
    if (s.minimum)
        line += ", " + FormatFixedDecimals(*s.minimum, 2) + " to "
            + FormatFixedDecimals(*s.maximum, 2) + " " + UnitOf(s.kind);
    else
        line += ", no values";
    line += ", undrawable " + std::to_string(s.undrawable);
    return line;
}

std::string FormatSummaryJson(const CurveSummary& s)
{
    std::string json = "{\"name\": " + JsonName(s.name);
    if (s.refusal)
        return json + ", \"refused\": " + JsonString(*s.refusal) + "}";
    const CurveHeader& h = s.header;
    json += ", \"kind\": \"" + KindWord(s.kind) + "\"";
    json += ", \"extension\": " + JsonString(s.extension);
    json += ", \"transformLength\": " + std::to_string(h.TransformLength);
    json += ", \"sampleRate\": " + std::to_string(h.SampleRate);
    json += ", \"binWidth\": " + FormatNumber(BinFrequency(h, 1), 9);
    json += ", \"lowerFrequency\": " + FormatNumber(h.LowerFrequency, 9);
    json += ", \"upperFrequency\": " + FormatNumber(h.UpperFrequency, 9);
    // An impedance curve does not use its level factor, which may be anything.
    json += ", \"levelFactor\": " + JsonNumberOrNull(h.LevelFactor);
    json += ", \"unit\": \"" + UnitOf(s.kind) + "\"";
    if (s.kind == CurveKind::Impedance)
        json += ", \"serialResistor\": " + FormatNumber(s.serialResistor, 9);
    json += ", \"bandBins\": " + std::to_string(s.bandBins);
    json += ", \"minimum\": " + JsonNumberOrNull(s.minimum);
    json += ", \"maximum\": " + JsonNumberOrNull(s.maximum);
    json += ", \"undrawable\": " + std::to_string(s.undrawable) + "}";
    return json;
}

std::string FormatNumber(double value, int significant)
{
    char buffer[64];
    const auto result = std::to_chars(
        buffer, buffer + sizeof buffer, value, std::chars_format::general, significant);
    return std::string(buffer, result.ptr);
}

std::string Utf8OrReplaced(const std::string& bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t length
            = static_cast<unsigned char>(bytes[i]) < 0x80 ? 1 : Utf8SequenceLength(bytes, i);
        text += length ? bytes.substr(i, length) : "\xEF\xBF\xBD";
        i += std::max<std::size_t>(length, 1);
    }
    return text;
}
