/*
 * Turns parsed render arguments into RenderOptions: picture size, axis scales held to the viewer's
 * settings rules, frequency window, colours, legend, an optional statistics band and smoothing. It
 * also maps picture formats to and from their names and file extensions. Every value that cannot
 * be used throws UsageError naming its option. AddRenderLimits is separate because it reads the
 * kind of the first file, so RunRender calls it once the file list is final.
 */
#include "tools/voxacurve/RenderOptions.h"

#include "app/SettingsRecord.h"
#include "app/WriteWhole.h"
#include "archive/StatsTable.h"
#include "plot/StepRules.h"
#include "tools/voxacurve/InputFiles.h"
#include "tools/voxacurve/Limits.h"
#include "ui/MainLayout.h"
#include "ui/qt/Colours.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <utility>
#include <variant>

namespace
{

// The formats by their names, which are also the files' extensions.
constexpr std::array<std::pair<std::string_view, PictureFormat>, 3> kPictureFormats {
    {{"png", PictureFormat::Png}, {"svg", PictureFormat::Svg}, {"pdf", PictureFormat::Pdf}}};

// The text is split at the first 'x': "640x450" gives width 640 and height 450, and each side is
// range-checked. An upper-case 'X' is not accepted.
void ParseSize(const std::string& text, RenderOptions& options)
{
    const std::size_t x = text.find('x');
    if (x == std::string::npos)
        throw UsageError("--size must be WIDTHxHEIGHT in pixels, e.g. 640x450");
    options.width = int(
        ParseIntegerOption("--size", text.substr(0, x), kMinPlotPictureWidth, kMaxPictureSide));
    options.height = int(
        ParseIntegerOption("--size", text.substr(x + 1), kMinPlotPictureHeight, kMaxPictureSide));
}

float ParseFrequency(const std::string& option, const std::string& text)
{
    const std::optional<double> hz = ParseNumberOption(option, text);
    // !(*hz > 0) also rejects NaN. The result is narrowed to float.
    if (!hz || !(*hz > 0) || *hz > 1e9)
        throw UsageError(option + " must be a frequency in Hz above 0");
    return float(*hz);
}

// The scales through the rules the viewer holds its settings to; a value
// they cannot give is named with the values allowed.
void CheckScales(const AxisScales& scales)
{
    // The first field that cannot be reached throws, so only one message is shown even when
    // several scales are wrong.
    for (const std::string& field : UnreachableScaleFields(scales)) {
        if (field == "LevelRange")
            throw UsageError("--level-range must be 5, 10, 20, 30, 40, 50, 60, 80, 100 or 120 dB");
        if (field == "LevelTop")
            throw UsageError("--level-top must lie between -160 and 164 dB");
        if (field == "ImpedanceStep")
            throw UsageError("--impedance-step must be 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100 or 200 "
                             "Ohm per division");
        if (field == "ImpedanceBase")
            throw UsageError("--impedance-base must be a multiple of 0.2 Ohm from 0 to 2398.2 Ohm");
    }
}

// An Ohm value given on the command line in the viewer's tenths of an Ohm.
int32_t TenthsOfOhm(const std::string& option, const std::string& text)
{
    const std::optional<double> ohm = ParseNumberOption(option, text);
    // -1 stands for a failed parse, so the next test throws. Values must be whole tenths: 0.2
    // gives 2 and 150 gives 1500, but 0.25 rounds to 3, is off by 0.5 and is refused. The 1e6 cap
    // keeps the result inside int32_t.
    const double tenths = ohm ? std::round(*ohm * 10.0) : -1.0;
    if (!ohm || tenths < 0 || std::fabs(*ohm * 10.0 - tenths) > 1e-6 || tenths > 1e6)
        throw UsageError(
            option + " must be Ohm from 0, in tenths of an Ohm at most (e.g. 0.2, 5, 150)");
    return int32_t(tenths);
}

// --level-top, --level-range, --impedance-step and --impedance-base over
// the fresh configuration's scales.
AxisScales ScalesOfOptions(const ParsedArguments& parsed, const SettingsRecord& fresh)
{
    // Starts from the fresh configuration, so only the options given override it. The integer
    // ranges here are wide; CheckScales narrows them to the viewer's values.
    AxisScales scales = ScalesOf(fresh);
    if (parsed.values.contains("--level-top"))
        scales.LevelTop = int32_t(
            ParseIntegerOption("--level-top", parsed.values.at("--level-top"), -1000, 1000));
    if (parsed.values.contains("--level-range"))
        scales.LevelRange = int32_t(
            ParseIntegerOption("--level-range", parsed.values.at("--level-range"), 1, 1000));
    if (parsed.values.contains("--impedance-step"))
        scales.ImpedanceStep
            = TenthsOfOhm("--impedance-step", parsed.values.at("--impedance-step"));
    if (parsed.values.contains("--impedance-base"))
        scales.ImpedanceBase
            = TenthsOfOhm("--impedance-base", parsed.values.at("--impedance-base"));
    CheckScales(scales);
    return scales;
}

// --from and --to.
TraceFrame ViewOf(const ParsedArguments& parsed)
{
    PlotState view;
    // Defaults to 20 Hz through 20 kHz when the options are absent.
    view.ViewFreqLow = ParseFrequency("--from", parsed.value("--from", "20"));
    view.ViewFreqHigh = ParseFrequency("--to", parsed.value("--to", "20000"));
    ClampViewFreqLow(view); // the data window starts at 5 Hz at the lowest
    // Checked after the clamp, so a --to at or below the raised start is refused too.
    if (!(view.ViewFreqLow < view.ViewFreqHigh))
        throw UsageError("--from must lie below --to (and the lowest start is 5 Hz)");
    TraceFrame frame;
    frame.viewFreqLow = view.ViewFreqLow;
    frame.viewFreqHigh = view.ViewFreqHigh;
    return frame;
}

PlotColours ColoursOf(const std::string& name, const SettingsRecord& fresh)
{
    // The default colours are the fresh configuration's. "print" whitens the data window and the
    // axis panel but keeps the grid colour.
    PlotColours colours {
        ToQColor(fresh.DataWindowColor), ToQColor(fresh.GridColor), ToQColor(fresh.AxisPanelColor)};
    if (name == "print") {
        // As the colour printout shows it: white paper for the data window
        // and the strips.
        colours.dataWindow = Qt::white;
        colours.axisPanel = Qt::white;
    } else if (name != "default") {
        throw UsageError("--colours must be default or print");
    }
    return colours;
}

// The statistics CSV of --band; UsageError when it cannot be used.
StatsBand ReadBand(const std::string& path)
{
    std::string text;
    // The read is capped at kMaxTextBytes. Read and parse errors both carry the path.
    if (const auto readError = ReadWholeFile(path, kMaxTextBytes, text))
        throw UsageError("--band " + path + ": " + *readError);
    const ParsedStatsTable parsed = ParseStatsCsv(text);
    if (parsed.error)
        throw UsageError("--band " + path + ": " + *parsed.error);
    return BandOf(parsed.table);
}

} // namespace

std::optional<PictureFormat> FormatOfName(std::string name)
{
    // Lower-cased, so "PNG" and an extension such as ".PNG" both match.
    std::transform(name.begin(), name.end(), name.begin(),
        [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& [known, format] : kPictureFormats)
        if (name == known)
            return format;
    return std::nullopt;
}

std::string ExtensionOf(PictureFormat format)
{
    for (const auto& [name, known] : kPictureFormats)
        if (format == known)
            return std::string(name);
    return {};
}

std::optional<PictureFormat> FormatOfPath(const std::string& path)
{
    // extension() includes the dot, which substr(1) drops. "out.tar.png" gives ".png", and a path
    // without an extension gives nullopt.
    const std::string extension = std::filesystem::path(path).extension().string();
    return extension.empty() ? std::nullopt : FormatOfName(extension.substr(1));
}

std::vector<KnownOption> RenderKnownOptions()
{
    // The flag of each pair marks an option that takes a value. --each and --legend are false and
    // are read with has(); the others are read from values.
    return WithCurveTextOptions(WithFileListOptions({
        {"-o", true},
        {"--each", false},
        {"--format", true},
        {"--size", true},
        {"--from", true},
        {"--to", true},
        {"--level-top", true},
        {"--level-range", true},
        {"--impedance-step", true},
        {"--impedance-base", true},
        {"--serial-resistor", true},
        {"--colours", true},
        {"--legend", false},
        {"--band", true},
        {"--upper", true},
        {"--lower", true},
        {"--smooth", true},
    }));
}

RenderOptions RenderOptionsOf(const ParsedArguments& parsed)
{
    RenderOptions options;
    if (parsed.values.contains("--size"))
        ParseSize(parsed.values.at("--size"), options);
    // One defaults record supplies both the scales and the colours.
    SettingsRecord fresh;
    WriteFreshSettings(fresh);
    options.scales = ScalesOfOptions(parsed, fresh);
    options.view = ViewOf(parsed);
    options.texts = CurveTextOptionsOf(parsed);
    // The serial resistor comes from the curve-text settings, so curves and limit lines use the
    // same value.
    options.serialResistor = options.texts.settings.serialResistor;
    options.colours = ColoursOf(parsed.value("--colours", "default"), fresh);
    options.extras.legend = parsed.has("--legend");
    if (parsed.values.contains("--band"))
        options.extras.band = ReadBand(parsed.values.at("--band"));
    options.smoothing = SmoothingOf(parsed);
    return options;
}

void AddRenderLimits(const ParsedArguments& parsed, RenderOptions& options)
{
    const auto kindOf = [&](const std::string& name) {
        // Text curves are read to learn their kind; other files get it from the name, and Response
        // when the name tells nothing.
        return IsCurveTextName(name) ? ReadTextCurve(name, options.texts).kind
                                     : CurveKindOfName(name).value_or(CurveKind::Response);
    };
    PlotExtras& extras = options.extras;
    // The band's kind comes first, then the first file's kind, then Response. Both limits are
    // turned into points for that one kind, and an unusable limit throws with its option name.
    extras.limitKind = extras.band ? extras.band->kind
        : !parsed.files.empty()    ? kindOf(parsed.files.front())
                                   : CurveKind::Response;
    for (const char* option : {"--upper", "--lower"}) {
        if (!parsed.values.contains(option))
            continue;
        Limit limit(parsed.values.at(option), options.serialResistor);
        auto points = limit.PointsFor(extras.limitKind);
        if (const auto* why = std::get_if<std::string>(&points))
            throw UsageError(std::string(option) + ": " + *why);
        extras.limits.push_back(std::move(std::get<std::vector<BandPoint>>(points)));
    }
}
