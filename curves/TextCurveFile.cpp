/*
 * Turns a curve text on disk into the curve file that import would write. The whole file is read
 * under a byte limit, parsed together with its kind, and built into a header and values by
 * BuildImportedCurve. Each stage stops at its first error, which becomes the TextCurve's error,
 * prefixed with its line when it has one. ReadDrawableTextCurve also refuses a curve whose band
 * holds no bin, with the NoBinBetween text.
 */
#include "curves/TextCurveFile.h"

#include "app/WriteWhole.h"
#include "curves/CurveInfo.h"
#include "curves/KindedText.h"

namespace
{

std::string located(const TextError& error)
{
    return error.line > 0 ? "line " + std::to_string(error.line) + ": " + error.message
                          : error.message;
}

} // namespace

bool IsCurveTextName(const std::string& name)
{
    const std::string extension = CurveExtension(name);
    return extension == "FRD" || extension == "ZMA" || extension == "CSV" || extension == "TXT";
}

TextCurve ReadTextCurve(const std::string& path, const CurveTextOptions& options)
{
    TextCurve curve;
    std::string text;
    if (const auto readError = ReadWholeFile(path, kMaxTextBytes, text)) {
        curve.error = *readError;
        return curve;
    }
    const KindedCurveText read = ParseKindedCurveText(text, CurveExtension(path), options.columns);
    curve.kind = read.kind;
    const ParsedCurveText& parsed = read.parsed;
    if (parsed.error) {
        curve.error = located(*parsed.error);
        return curve;
    }
    ImportSettings settings = options.settings;
    // The kind found with the text overrides any kind the caller's settings carry, so import
    // builds the curve as the text's kind.
    settings.kind = curve.kind;
    ImportedCurve imported = BuildImportedCurve(parsed.points, settings);
    if (imported.error) {
        curve.error = located(*imported.error);
        return curve;
    }
    // The frequencies of the text's first and last points are kept so that NoBinBetween can name
    // the span that drew nothing.
    curve.firstFrequency = parsed.points.front().frequency;
    curve.lastFrequency = parsed.points.back().frequency;
    curve.file.status = CurveFileStatus::Ok;
    curve.file.header = imported.header;
    curve.file.values = std::move(imported.values);
    return curve;
}

TextCurve ReadDrawableTextCurve(const std::string& path, const CurveTextOptions& options)
{
    TextCurve curve = ReadTextCurve(path, options);
    // A curve that imported without error can still have no transform bin between its first and
    // last frequency; ReadBandValues then gives no points and the curve is refused.
    if (!curve.error
        && ReadBandValues(curve.file, curve.kind, options.settings.serialResistor).points.empty())
        curve.error = NoBinBetween(options.settings, curve.firstFrequency, curve.lastFrequency);
    return curve;
}

std::string NoBinBetween(const ImportSettings& settings, double first, double last)
{
    // The bin spacing is sampleRate / transformLength; 48000 / 4096 gives 11.71875 Hz.
    return "no bin of the transform ("
        + FormatNumber(double(settings.sampleRate) / settings.transformLength, 9)
        + " Hz apart) lies between " + FormatNumber(first, 9) + " and " + FormatNumber(last, 9)
        + " Hz: the viewer would draw nothing";
}
