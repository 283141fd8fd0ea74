/*
 * Tests the text side of curves. ParseCurveText reads frequency and magnitude pairs with their
 * line numbers from FRD, ZMA, CSV and similar texts. InterpolateMagnitude and ResamplePerOctave
 * work on band points, FormatCurveText and ExportComments write texts, and BuildImportedCurve
 * turns parsed points into a curve file header and values. The round-trip test chains these with
 * the binary encoder and ReadBandValues: it exports a file's band as text, imports it at the same
 * rate and N, encodes it, and reads the band again. Errors carry a line number and a message,
 * which the tests match as a substring.
 */
#include "curves/CurveText.h"

#include "curves/ExampleCurves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// A plain copy of a TextPoint's three fields, so expected points can be written as brace lists.
struct Point {
    double frequency;
    double magnitude;
    int line;
};

std::vector<Point> PointsOf(const ParsedCurveText& parsed)
{
    std::vector<Point> points;
    for (const TextPoint& p : parsed.points)
        points.push_back({p.frequency, p.magnitude, p.line});
    return points;
}

// Records a test failure if the text is refused, and returns the parsed points either way.
std::vector<TextPoint> Parsed(const std::string& text, CurveKind kind = CurveKind::Response)
{
    const ParsedCurveText parsed = ParseCurveText(text, kind);
    EXPECT_FALSE(parsed.error) << text << ": " << (parsed.error ? parsed.error->message : "");
    return parsed.points;
}

// The dB of a stored response value (LevelFactor 1).
double Decibels(float value)
{
    // The inverse of a stored response value under level factor 1, the factor imported curves get:
    // value 10 gives 20 dB.
    return 20.0 * std::log10(value);
}

// The parsed points are the expected ones, frequency, magnitude and line.
void ExpectPoints(
    const ParsedCurveText& parsed, const std::vector<Point>& points, const std::string& name)
{
    // Sizes are asserted first, so the loop never indexes past either vector.
    const std::vector<Point> got = PointsOf(parsed);
    ASSERT_EQ(got.size(), points.size()) << name;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_DOUBLE_EQ(got[i].frequency, points[i].frequency) << name << " " << i;
        EXPECT_DOUBLE_EQ(got[i].magnitude, points[i].magnitude) << name << " " << i;
        EXPECT_EQ(got[i].line, points[i].line) << name << " " << i;
    }
}

} // namespace

TEST(CurveText, ReadsTheTextsOtherToolsWrite)
{
    struct Case {
        std::string name;
        std::string text;
        std::vector<Point> points;
    };
    const std::vector<Point> twoPoints = {{20.5, 80.25, 2}, {1000, -3.5, 3}};
    // Fields may be split by blanks, tabs, commas or semicolons, and with semicolons or blanks a
    // comma is read as a decimal comma. CRLF endings are accepted. A byte order mark does not
    // shift the line count. Comment and blank lines are skipped anywhere, and a trailing
    // non-number column is ignored. Non-numeric header lines before the data are skipped but still
    // counted.
    const std::vector<Case> cases = {
        {"blanks", "* FRD\n20.5 80.25 0\n1000 -3.5 0\n", twoPoints},
        {"tabs and CRLF", "Freq\tSPL\r\n20.5\t80.25\t12\r\n1000\t-3.5\t-7\r\n", twoPoints},
        {"comma", "\"Hz\",\"dB\"\n20.5,80.25\n1000,-3.5,\n", twoPoints},
        {"comma and blank", "f, dB, deg\n20.5, 80.25, 0\n1000 , -3.5 , 0\n", twoPoints},
        {"semicolon, decimal comma", "Frequenz;Pegel\n20,5;80,25\n1000;-3,5\n", twoPoints},
        {"blank, decimal comma", "# REW\n20,5 80,25 0\n1000 -3,5 0\n", twoPoints},
        {"byte order mark",
            "\xEF\xBB\xBF"
            "20.5 80.25\n1000 -3.5\n",
            {{20.5, 80.25, 1}, {1000, -3.5, 2}}},
        {"signs and exponents", "+20.5 +8.025e1\n1e3 -35E-1\n",
            {{20.5, 80.25, 1}, {1000, -3.5, 2}}},
        {"comments and blanks later", "20.5 80.25\n\n* note\n; note\n# note\n  \n1000 -3.5 x\n",
            {{20.5, 80.25, 1}, {1000, -3.5, 7}}},
        {"header lines of any kind", "Measurement 3\nSPL 1 m\n20.5 80.25\n1000 -3.5",
            {{20.5, 80.25, 3}, {1000, -3.5, 4}}},
    };
    for (const Case& c : cases) {
        const ParsedCurveText parsed = ParseCurveText(c.text, CurveKind::Response);
        ASSERT_FALSE(parsed.error) << c.name << ": " << parsed.error->message;
        ExpectPoints(parsed, c.points, c.name);
    }
}

TEST(CurveText, MalformedTextGivesItsLineNumber)
{
    struct Case {
        std::string text;
        CurveKind kind;
        int line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"* h\n10 80\n20 80\n20 81\n", CurveKind::Response, 4,
            "the frequency 20 Hz does not rise above the 20 Hz of line 3"},
        {"10 80\n30 80\n20 81\n", CurveKind::Response, 3,
            "does not rise above the 30 Hz of line 2"},
        {"10 80\n20 abc\n", CurveKind::Response, 2, "the magnitude \"abc\" is not a number"},
        {"10 80\n20 nan\n", CurveKind::Response, 2, "the magnitude \"nan\" is not a number"},
        {"10 80\ninf 80\n", CurveKind::Response, 2, "the frequency \"inf\" is not a number"},
        {"10 80\n20 1e999\n", CurveKind::Response, 2, "is not a number"},
        {"10 80\n20 80\nend of data\n", CurveKind::Response, 3, "is not a number"},
        {"10 80\n20\n", CurveKind::Response, 2,
            "expected a frequency and a magnitude, found \"20\""},
        {"10,80\n20,,1\n", CurveKind::Response, 2, "the magnitude \"\" is not a number"},
        {"-10 80\n20 80\n", CurveKind::Response, 1, "the frequency -10 Hz is negative"},
        {"10 8\n20 0\n", CurveKind::Impedance, 2, "the impedance 0 Ohm is not positive"},
        {"10 -8\n20 8\n", CurveKind::Impedance, 1, "the impedance -8 Ohm is not positive"},
        {"", CurveKind::Response, 0, "no data lines"},
        {"Frequency Level\n* nothing\n", CurveKind::Response, 0, "no data lines"},
        {"10 80\n", CurveKind::Response, 0, "only one data line"},
    };
    for (const Case& c : cases) {
        const ParsedCurveText parsed = ParseCurveText(c.text, c.kind);
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_EQ(parsed.error->line, c.line) << c.text;
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos)
            << c.text << ": " << parsed.error->message;
    }
}

TEST(CurveText, InterpolatesLinearlyInDecibelsOverLogFrequency)
{
    const std::vector<BandPoint> points = {{0, 50}, {100, 60}, {400, 80}, {1600, 70}};
    struct Case {
        double f;
        double magnitude;
    };
    // 200 Hz lies log2(200 / 100) / log2(400 / 100) = 1/2 of the way on the log axis, so it gets
    // 60 + 0.5 * 20 = 70 dB; 800 Hz likewise gets half way from 80 to 70 dB.
    const std::vector<Case> cases = {
        {0, 50}, // the 0 Hz point only gives 0 Hz
        {1, 60}, {50, 60}, // beyond it, the next point
        {100, 60}, {200, 70}, // half way on the log axis between 100 and 400 Hz
        {400, 80}, {800, 75}, {1600, 70}, {5000, 70}, // the last point's value above it
    };
    for (const Case& c : cases)
        EXPECT_NEAR(InterpolateMagnitude(points, CurveKind::Response, c.f), c.magnitude, 1e-9)
            << c.f;
    // Ohm are interpolated as dB: half way between 4 and 16 Ohm lies 8 Ohm.
    const std::vector<BandPoint> ohm = {{100, 4}, {400, 16}};
    // Impedance goes through dB: 4 and 16 Ohm are 12.04 and 24.08 dB, and their midpoint, 18.06
    // dB, is 8 Ohm, the geometric mean.
    EXPECT_NEAR(InterpolateMagnitude(ohm, CurveKind::Impedance, 200), 8.0, 1e-9);
    // Below the first point, the first point's value holds.
    EXPECT_NEAR(InterpolateMagnitude(ohm, CurveKind::Impedance, 50), 4.0, 1e-12);
}

TEST(CurveText, OctaveFrequenciesLieOnTheGridThroughOneKilohertz)
{
    // Frequencies lie on the grid 1000 * 2^(k / n). From 1000 to 8000 Hz at thirds this is k = 0
    // to 9, ten frequencies with both edges included.
    const std::vector<double> third = OctaveFrequencies(1000, 8000, 3);
    ASSERT_EQ(third.size(), 10u);
    EXPECT_DOUBLE_EQ(third.front(), 1000);
    EXPECT_DOUBLE_EQ(third[1], 1000 * std::exp2(1.0 / 3));
    EXPECT_NEAR(third.back(), 8000, 1e-9);
    // Whole octaves from 20 to 20000 Hz run from 31.25 Hz (k = -5) to 16000 Hz (k = 4), ten in
    // all.
    EXPECT_EQ(OctaveFrequencies(20, 20000, 1).size(), 10u); // 31.25 Hz ... 16 kHz
    EXPECT_EQ(OctaveFrequencies(20, 20000, 1).front(), 31.25);
    // No grid point 1000 * 2^k lies between 1100 and 1900 Hz, so the result is empty.
    EXPECT_EQ(OctaveFrequencies(1100, 1900, 1).size(), 0u);
    // The edges are found although a text held them with nine digits.
    EXPECT_EQ(OctaveFrequencies(1259.92105, 1587.40105, 3).size(), 2u);

    const std::vector<BandPoint> points = {{500, 60}, {2000, 80}};
    // Half octaves from 500 to 2000 Hz give 500, 707.1, 1000, 1414.2 and 2000 Hz. 707.1 Hz is a
    // quarter of the way on the log axis, 60 + 20 / 4 = 65 dB, and 1000 Hz is half way, 70 dB.
    const std::vector<BandPoint> resampled = ResamplePerOctave(points, CurveKind::Response, 2);
    ASSERT_EQ(resampled.size(), 5u);
    EXPECT_NEAR(resampled[1].frequency, 707.10678, 1e-4);
    EXPECT_NEAR(resampled[1].magnitude, 65, 1e-9);
    EXPECT_NEAR(resampled[2].magnitude, 70, 1e-9);
}

TEST(CurveText, WritesFrdZmaAndCsvWithAPointAndThePhaseZero)
{
    const std::vector<BandPoint> points = {{20.5078125, 80.123456}, {19998.046875, -3.5}};
    // FRD writes each comment after "* ", then a column header, then lines of frequency (up to 9
    // significant digits), magnitude (four decimals) and a phase of 0.
    EXPECT_EQ(FormatCurveText(TextFormat::Frd, CurveKind::Response, {"one", "two"}, points),
        "* one\n* two\n* Frequency (Hz)  Magnitude (dB)  Phase (deg)\n"
        "20.5078125 80.1235 0\n19998.0469 -3.5000 0\n");
    const std::vector<BandPoint> ohm = {{20, 6.5412345678}, {100, 0.000012}};
    // Ohm values keep up to 7 significant digits, 6.5412345678 becoming 6.541235, and a tiny value
    // switches to exponent form.
    EXPECT_EQ(FormatCurveText(TextFormat::Zma, CurveKind::Impedance, {}, ohm),
        "* Frequency (Hz)  Impedance (Ohm)  Phase (deg)\n20 6.541235 0\n100 1.2e-05 0\n");
    // CSV leaves out the comments it is given and writes a plain header row, with commas between
    // fields.
    EXPECT_EQ(FormatCurveText(TextFormat::Csv, CurveKind::Impedance, {"c"}, ohm),
        "Frequency (Hz),Impedance (Ohm),Phase (deg)\n20,6.541235,0\n100,1.2e-05,0\n");
}

TEST(CurveText, FormatsFitTheirKinds)
{
    // FRD holds only responses and ZMA only impedances; CSV holds either.
    EXPECT_TRUE(TextFormatFitsKind(TextFormat::Frd, CurveKind::Response));
    EXPECT_FALSE(TextFormatFitsKind(TextFormat::Frd, CurveKind::Impedance));
    EXPECT_TRUE(TextFormatFitsKind(TextFormat::Zma, CurveKind::Impedance));
    EXPECT_FALSE(TextFormatFitsKind(TextFormat::Zma, CurveKind::Response));
    EXPECT_TRUE(TextFormatFitsKind(TextFormat::Csv, CurveKind::Response));
    EXPECT_TRUE(TextFormatFitsKind(TextFormat::Csv, CurveKind::Impedance));
    // Format names are matched case-sensitively here: lower-case zma gives a format, upper-case
    // FRD gives none.
    EXPECT_EQ(TextFormatOfName("zma"), TextFormat::Zma);
    EXPECT_EQ(TextFormatOfName("FRD"), std::nullopt);
}

TEST(CurveText, CommentsNameTheSourceInAscii)
{
    CurveSummary s;
    // The name holds two non-ASCII bytes and a newline, and the comment shows each of those three
    // bytes as "?", so the comment stays one ASCII line.
    s.name = "dir/Messung\xc3\xa4\n.OHM";
    s.kind = CurveKind::Impedance;
    s.extension = "OHM";
    s.header = {1.0f, 48000, 4096, 20000.0f, 20.0f};
    s.serialResistor = 150.0f;
    // 6 is the points per octave named in the resampling line; the round-trip test passes an empty
    // argument instead.
    const std::vector<std::string> comments = ExportComments(s, 6);
    ASSERT_EQ(comments.size(), 6u);
    EXPECT_EQ(comments[0], "Exported by voxacurve from dir/Messung???.OHM");
    EXPECT_EQ(
        comments[1], "Kind: OHM, impedance curve in Ohm = value x serial resistor of 150 Ohm");
    EXPECT_EQ(comments[2], "Transform length 4096, sample rate 48000 Hz, bin width 11.71875 Hz");
    // The band line names the last drawn bin, 1706, inclusively, while BandBins gives its end as
    // 1707.
    EXPECT_EQ(comments[3], "Band 20 to 20000 Hz (bins 2 to 1706), level factor 1");
    EXPECT_EQ(comments[4], "Resampled to 6 points per octave, linearly in dB over log frequency");
    EXPECT_EQ(comments[5], "The source holds magnitudes only: the phase column is 0");
}

TEST(CurveText, ImportFillsEveryBinAndTheBandEdgesHoldTheirNeighbours)
{
    // Rate 1000 and N = 16 give 1000 / 16 = 62.5 Hz bins and N/2 = 8 values, bins 0 to 7.
    const ImportSettings settings {CurveKind::Response, 1000, 16, 150.0f}; // 62.5 Hz bins
    const std::vector<TextPoint> points = Parsed("100 20\n400 40\n");
    const ImportedCurve curve = BuildImportedCurve(points, settings);
    ASSERT_FALSE(curve.error);
    // The header gets level factor 1, the first point's 100 Hz as its lower frequency, and 437.5
    // Hz, the frequency of bin 7 (7 * 62.5), as its upper frequency.
    EXPECT_EQ(curve.header, (CurveHeader {1.0f, 1000, 16, 437.5f, 100.0f}));
    ASSERT_EQ(curve.values.size(), 8u);
    EXPECT_NEAR(Decibels(curve.values[0]), 20, 1e-5); // 0 Hz: the first value, never 0
    EXPECT_NEAR(Decibels(curve.values[1]), 20, 1e-5); // 62.5 Hz
    // 125 Hz is log2(1.25) / log2(4) of the way from 100 to 400 Hz on the log axis, so it gets
    // that fraction of the 20 dB step above 20 dB.
    EXPECT_NEAR(Decibels(curve.values[2]), 20 + 20 * std::log2(125.0 / 100) / 2, 1e-5);
    EXPECT_NEAR(Decibels(curve.values[6]), 20 + 20 * std::log2(375.0 / 100) / 2, 1e-5);
    EXPECT_NEAR(Decibels(curve.values[7]), 40, 1e-5); // 437.5 Hz: the last value
    // The viewer draws bins 2 ... 6, those inside 100 to 400 Hz.
    EXPECT_EQ(BandBins(curve.header), (BinRange {2, 7}));
}

TEST(CurveText, ImportedImpedanceIsOhmOverTheSerialResistor)
{
    // With a 200 Ohm serial resistor, 8 Ohm is stored as 8 / 200 = 0.04.
    const ImportSettings settings {CurveKind::Impedance, 48000, 4096, 200.0f};
    const ImportedCurve curve
        = BuildImportedCurve(Parsed("* zma\n10 8 0\n30000 8 0\n", CurveKind::Impedance), settings);
    ASSERT_FALSE(curve.error);
    EXPECT_EQ(curve.header.UpperFrequency, 24000.0f); // cut at half the rate
    EXPECT_EQ(curve.header.LowerFrequency, 10.0f);
    // The input is flat, so every bin, inside the band or not, holds the same value.
    for (const float v : curve.values)
        ASSERT_FLOAT_EQ(v, 8.0f / 200.0f);
}

TEST(CurveText, ImportRefusesWhatACurveFileCannotHold)
{
    struct Case {
        std::string text;
        ImportSettings settings;
        int line;
        std::string message;
    };
    const ImportSettings response {CurveKind::Response, 48000, 4096, 150.0f};
    const ImportSettings impedance {CurveKind::Impedance, 48000, 4096, 150.0f};
    // 800 dB would need a stored value of 1e40, above the largest float. The test expects -800 dB
    // and an impedance of 1e-40 Ohm to be refused as well. A first frequency at or above half the
    // rate, 24000 Hz here, leaves no frequency range to import.
    const std::vector<Case> cases = {
        {"10 80\n20 800\n", response, 2,
            "the magnitude 800 dB lies beyond what a curve file can hold"},
        {"10 -800\n20 80\n", response, 1, "the magnitude -800 dB"},
        {"10 1e-40\n20 8\n", impedance, 1, "the magnitude 1e-40 Ohm"},
        {"24000 80\n30000 80\n", response, 1,
            "the first frequency 24000 Hz is not below half the sample rate (24000 Hz)"},
    };
    for (const Case& c : cases) {
        // Parsed fails the test if the text itself is refused, so each error checked here comes
        // from the import.
        const ImportedCurve curve = BuildImportedCurve(Parsed(c.text, c.settings.kind), c.settings);
        ASSERT_TRUE(curve.error) << c.text;
        EXPECT_EQ(curve.error->line, c.line) << c.text;
        EXPECT_NE(curve.error->message.find(c.message), std::string::npos)
            << c.text << ": " << curve.error->message;
    }
}

// Export, import and export again: every exported frequency comes back
// within 0.01 dB (or 0.01 % of its Ohm), with nothing lost at the band's ends.
TEST(CurveText, ExportImportExportKeepsEveryLevel)
{
    for (const ExampleCurve& example : MakeExampleCurves()) {
        const CurveFile file = ParseCurveFile(EncodeCurveFile(example.header, example.values));
        const CurveSummary summary = SummarizeCurveFile(example.fileName, file, 150.0f);
        const TextFormat format = DefaultTextFormat(summary.kind);
        const BandValues first = ReadBandValues(file, summary.kind, 150.0f);
        const std::string text
            = FormatCurveText(format, summary.kind, ExportComments(summary, {}), first.points);

        // Importing at the source's rate and N puts the new bins on the same frequencies, so
        // points can be compared index by index.
        const ImportSettings settings {
            summary.kind, example.header.SampleRate, example.header.TransformLength, 150.0f};
        const ImportedCurve imported = BuildImportedCurve(Parsed(text, summary.kind), settings);
        ASSERT_FALSE(imported.error) << example.fileName;
        const CurveFile back = ParseCurveFile(EncodeCurveFile(imported.header, imported.values));
        const BandValues second = ReadBandValues(back, summary.kind, 150.0f);

        ASSERT_EQ(second.points.size(), first.points.size()) << example.fileName;
        for (std::size_t i = 0; i < first.points.size(); ++i) {
            ASSERT_DOUBLE_EQ(second.points[i].frequency, first.points[i].frequency);
            const double a = first.points[i].magnitude, b = second.points[i].magnitude;
            // Responses are compared in dB, and impedances by the dB of their ratio, 20 * log10(b
            // / a).
            if (summary.kind == CurveKind::Response)
                ASSERT_NEAR(b, a, 0.01) << example.fileName << " at " << first.points[i].frequency;
            else
                ASSERT_NEAR(20 * std::log10(b / a), 0.0, 0.01) << example.fileName;
        }
    }
}

namespace
{

// The text in UTF-16 with its byte order mark.
std::string Utf16(std::u16string_view text, bool littleEndian)
{
    // The byte order mark comes first. Each code unit is then split into its high and low byte,
    // written low byte first for little-endian.
    std::string bytes = littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t c : text) {
        // Iterating a u16string_view yields code units, so a character outside the basic plane
        // arrives as the two units of its surrogate pair.
        const char high = static_cast<char>(c >> 8), low = static_cast<char>(c & 0xFF);
        bytes += littleEndian ? std::string {low, high} : std::string {high, low};
    }
    return bytes;
}

TEST(CurveText, ColumnsByHeaderNamesOrChoice)
{
    struct Case {
        std::string name;
        std::string text;
        ColumnChoice choice;
        std::vector<Point> points;
    };
    const std::vector<Point> twoPoints = {{20.5, 80.25, 2}, {1000, -3.5, 3}};
    // With no choice, a header with as many names as the data has columns picks the frequency and
    // magnitude columns by names or units such as Hz and dB, passing over phase and other names. A
    // header of another length is ignored. A choice gives the frequency column, then the magnitude
    // column, either as 1-based numbers or as names matched in any case. CR, CRLF and mixed line
    // ends are read, and so is UTF-16 in either byte order.
    const std::vector<Case> cases = {
        {"frequency second", "error,frequency,raw\n0.1,20.5,80.25\n0.2,1000,-3.5\n", {}, twoPoints},
        {"units as names", "x;Phase [deg];Level (dB);F (Hz)\n1;0;80,25;20,5\n2;0;-3,5;1000\n", {},
            twoPoints},
        {"blank header with units apart",
            "Phase (deg)  Frequency (Hz)  SPL (dB)\n0 20.5 80.25\n9 1000 -3.5\n", {}, twoPoints},
        {"numbers chosen", "a b c\n80.25 0 20.5\n-3.5 0 1000\n", {"3", "1"}, twoPoints},
        {"names chosen", "Hz,Raw,Smoothed\n20.5,1,80.25\n1000,2,-3.5\n", {"hz", "SMOOTHED"},
            twoPoints},
        {"a header of other length is no header", "SPL 1 m\n20.5 80.25\n1000 -3.5\n", {},
            {{20.5, 80.25, 2}, {1000, -3.5, 3}}},
        {"CR line ends", "Freq\tSPL\r20.5\t80.25\r1000\t-3.5\r", {}, twoPoints},
        {"mixed line ends and a byte order mark", "\xEF\xBB\xBF* x\r\n20.5 80.25\n1000 -3.5\r", {},
            twoPoints},
        {"UTF-16 little-endian", Utf16(u"*\n20.5 80.25\r\n1000 -3.5", true), {}, twoPoints},
        {"UTF-16 big-endian with a non-ASCII header and a surrogate pair",
            Utf16(u"F\u00e4 \U0001F50A\n20.5 80.25\n1000 -3.5", false), {}, twoPoints},
    };
    for (const Case& c : cases) {
        const ParsedCurveText parsed = ParseCurveText(c.text, CurveKind::Response, c.choice);
        ASSERT_FALSE(parsed.error) << c.name << ": " << parsed.error->message;
        ExpectPoints(parsed, c.points, c.name);
    }
}

TEST(CurveText, TextsThatCannotBeReadSayWhy)
{
    struct Case {
        std::string text;
        ColumnChoice choice;
        std::string message;
    };
    // UTF-16 must have an even byte count and whole surrogate pairs. NUL bytes in text without a
    // UTF-16 mark are refused. A chosen column name that matches no header leaves no data lines. A
    // data line with too few columns for the chosen numbers gives an error naming both columns and
    // the count found.
    const std::vector<Case> cases = {
        {std::string("\xFF\xFE\x31\0\x32", 5), {},
            "UTF-16 text (by its byte order mark) of an odd number of bytes"},
        {std::string("\xFF\xFE\x31\0\x00\xDC", 6), {},
            "UTF-16 text with a broken surrogate pair at byte 4"},
        {std::string("1\0"
                     "0\0 \0"
                     "8\0",
             8),
            {}, "NUL bytes in the text"},
        {"f,x\n20,1\n30,2\n", {"f", "level"}, "no data lines with the columns chosen (f, level)"},
        {"a b\n20 1 2\n30 1\n", {"1", "3"},
            "expected the frequency in column 1 and the magnitude in column 3, found 2 columns"},
    };
    for (const Case& c : cases) {
        const ParsedCurveText parsed = ParseCurveText(c.text, CurveKind::Response, c.choice);
        ASSERT_TRUE(parsed.error) << c.message;
        EXPECT_NE(parsed.error->message.find(c.message), std::string::npos)
            << parsed.error->message;
    }
}

} // namespace

TEST(CurveText, KindOfATextByItsExtensionThenItsHeader)
{
    // The kind CurveTextKind gives, and the one the text names (or none).
    struct Case {
        const char* extension;
        const char* header;
        CurveKind kind;
        std::optional<CurveKind> named;
    };
    // The extension decides first: ZMA means impedance and FRD means response, whatever the header
    // says. For csv and txt the header decides: Ohm, Ohms or Impedance name impedance, even
    // alongside dB, while dB, dBSPL or SPL name response. Magnitude, Ohmic and dBs name nothing,
    // and then CurveTextKind falls back to response while NamedCurveTextKind gives no kind.
    const Case cases[] = {
        {"ZMA", "", CurveKind::Impedance, CurveKind::Impedance},
        {"zma", "Frequency SPL", CurveKind::Impedance, CurveKind::Impedance},
        {"frd", "Frequency,Impedance", CurveKind::Response, CurveKind::Response},
        {"FRD", "", CurveKind::Response, CurveKind::Response},
        {"csv", "Frequency (Hz),Impedance (Ohm),Phase (deg)", CurveKind::Impedance,
            CurveKind::Impedance},
        {"TXT", "Freq(Hz) Ohms", CurveKind::Impedance, CurveKind::Impedance},
        {"txt", "Hz;Ohm;dB", CurveKind::Impedance, CurveKind::Impedance},
        {"csv", "Frequency (Hz),Magnitude (dB),Phase (deg)", CurveKind::Response,
            CurveKind::Response},
        {"TXT", "Freq dBSPL", CurveKind::Response, CurveKind::Response},
        {"txt", "Hz;SPL", CurveKind::Response, CurveKind::Response},
        {"txt", "", CurveKind::Response, std::nullopt},
        {"csv", "Frequency,Magnitude", CurveKind::Response, std::nullopt},
        {"csv", "Frequency,Ohmic", CurveKind::Response, std::nullopt},
        {"csv", "Frequency,Ohmic,dBs", CurveKind::Response, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurveTextKind(c.extension, c.header), c.kind) << c.extension << " " << c.header;
        EXPECT_EQ(NamedCurveTextKind(c.extension, c.header), c.named)
            << c.extension << " " << c.header;
    }
    // The reported header is the line just before the data, not the "*" comment above it, and it
    // is kept even though the kind passed is Response.
    EXPECT_EQ(ParseCurveText("* x\nHz;Ohm\n20;6\n40;7\n", CurveKind::Response).header, "Hz;Ohm");
}
