/*
 * Checks the statistics that many curves give once each is resampled onto a log-frequency grid.
 * AddBandToStats folds one band into a CurveStats, ComputeStatsRows turns what it holds into one
 * row per grid frequency for a chosen percentile list, and FormatStatsCsv or FormatStatisticText
 * writes the rows, which ParseStatsCsv reads back. Partials travel as encoded bytes and are joined
 * by MergeStats, which returns words when kind, grid, resistor, smoothing or curve identities do
 * not fit and nothing when it merges. Percentile, ExactMean and SampleDeviation are checked on
 * their own, and CurveOnGrid is held against BandOnGrid over the whole band.
 */
#include "archive/CurveStats.h"
#include "archive/StatsPartial.h"
#include "archive/StatsTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

// With the values sorted to 1..5 the rank is p/100 * (n - 1): p = 10 gives rank 0.4 and 1 + 0.4 *
// (2 - 1) = 1.4, p = 95 gives rank 3.8 and 4.8; two values at p = 50 meet halfway at 1.5, and a
// single value comes back for every p.
TEST(Percentile, LinearBetweenTheClosestRanks)
{
    struct Case {
        std::vector<float> values;
        double p;
        double expected;
    };
    const Case cases[] = {
        {{5, 1, 4, 2, 3}, 0, 1},
        {{5, 1, 4, 2, 3}, 100, 5},
        {{5, 1, 4, 2, 3}, 50, 3},
        {{5, 1, 4, 2, 3}, 25, 2},
        {{5, 1, 4, 2, 3}, 10, 1.4},
        {{5, 1, 4, 2, 3}, 95, 4.8},
        {{2, 1}, 50, 1.5},
        {{7}, 37, 7},
        {{3, 3, 1, 3}, 50, 3},
    };
    for (Case c : cases)
        EXPECT_NEAR(Percentile(c.values, c.p), c.expected, 1e-12) << c.p;
}

TEST(ExactMean, IndependentOfOrderAndWithoutCancellation)
{
    // Summed in double from the left, 1e30 swallows the 1 and the mean is 0.
    std::vector<float> values = {1e30f, 1.0f, -1e30f};
    // Both orders must land exactly on the double nearest 1/3, so the huge terms have to cancel
    // with no loss before the division.
    EXPECT_EQ(ExactMean(values), 1.0 / 3.0);
    values = {-1e30f, 1e30f, 1.0f};
    EXPECT_EQ(ExactMean(values), 1.0 / 3.0);
    // Two of the smallest subnormal floats must average to that same value rather than to zero.
    const float tiny = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(ExactMean(std::vector<float> {tiny, tiny}), static_cast<double>(tiny));
    EXPECT_EQ(ExactMean(std::vector<float> {-2.5f, -3.5f}), -3.0);

    // The fixed seed keeps the 10001 levels the same on every run; after the shuffle the mean must
    // match bit for bit, while the plain double sum only needs to come within 1e-9.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(40, 110);
    std::vector<float> many(10001);
    for (float& v : many)
        v = level(random);
    const double mean = ExactMean(many);
    std::shuffle(many.begin(), many.end(), random);
    EXPECT_EQ(ExactMean(many), mean);
    double naive = 0;
    for (const float v : many)
        naive += v;
    EXPECT_NEAR(mean, naive / many.size(), 1e-9);
}

// A band of flat level from low to high Hz.
std::vector<BandPoint> Flat(double low, double high, double level)
{
    // The middle point is the geometric mean of the edges, the band's centre on a log axis: 2000
    // for 1000 and 4000.
    return {{low, level}, {std::sqrt(low * high), level}, {high, level}};
}

// With two points per octave the grid is 1000 * 2^(k/2): 1000 to 4000 Hz covers 1000, 1414, 2000,
// 2828 and 4000, 500 to 2000 covers 500, 707, 1000, 1414 and 2000, so the union has seven rows,
// counted 2 where the bands overlap and 1 elsewhere.
TEST(CurveStats, GridPointsACurveCoversOnly)
{
    CurveStats stats;
    stats.perOctave = 2;
    ASSERT_TRUE(AddBandToStats(stats, Flat(1000, 4000, 60), 2));
    ASSERT_TRUE(AddBandToStats(stats, Flat(500, 2000, 80), 2));
    // Shorter than a grid step and between two points: no point to count.
    EXPECT_FALSE(AddBandToStats(stats, Flat(1100, 1200, 70), 2));
    const std::vector<double> percentiles = {50};
    const std::vector<StatsRow> rows = ComputeStatsRows(stats, percentiles);
    ASSERT_EQ(rows.size(), 7u);
    // The refused band is not counted as a curve.
    EXPECT_EQ(stats.curves, 2u);
    const double expectedFrequencies[] = {
        500, 1000 / std::sqrt(2.0), 1000, 1000 * std::sqrt(2.0), 2000, 2000 * std::sqrt(2.0), 4000};
    const uint64_t counts[] = {1, 1, 2, 2, 2, 1, 1};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].frequency, expectedFrequencies[i], 1e-9);
        EXPECT_EQ(rows[i].count, counts[i]) << i;
    }
    // At 1414 Hz the two bands give 60 and 80 dB, hence minimum 60, maximum 80, mean and median
    // 70; each end row sees one band only.
    EXPECT_EQ(rows[3].minimum, 60);
    EXPECT_EQ(rows[3].maximum, 80);
    EXPECT_EQ(rows[3].mean, 70);
    EXPECT_EQ(rows[3].percentiles[0], 70);
    EXPECT_EQ(rows[0].mean, 80);
    EXPECT_EQ(rows[6].mean, 60);
}

// Curves of random bands and levels, each a flat band with a slope.
std::vector<std::vector<BandPoint>> RandomBands(int count, unsigned seed)
{
    // The same seed always yields the same curves, which the whole run and its partials rely on.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> low(10, 100), high(5000, 24000), level(40, 110);
    std::vector<std::vector<BandPoint>> bands;
    for (int i = 0; i < count; ++i)
        bands.push_back(
            {{low(random), level(random)}, {1000, level(random)}, {high(random), level(random)}});
    return bands;
}

std::string CsvOf(CurveStats stats)
{
    // Both extremes, the median and a fractional rank are asked for, so the compared text covers
    // every kind of percentile column and its name.
    const std::vector<double> percentiles = {0, 5, 50, 95, 99.9, 100};
    const std::vector<StatsRow> rows = ComputeStatsRows(stats, percentiles);
    return FormatStatsCsv(stats, rows, percentiles);
}

TEST(CurveStats, MergedPartialsGiveTheTextOfOneRun)
{
    // The whole run passes 300 as the last argument while the partials pass 10, and the texts must
    // still agree.
    const auto bands = RandomBands(300, 11);
    CurveStats whole;
    for (const auto& band : bands)
        ASSERT_TRUE(AddBandToStats(whole, band, bands.size()));

    // Three partials of uneven size, merged in another order, through their bytes.
    CurveStats parts[3];
    for (std::size_t i = 0; i < bands.size(); ++i) {
        // Every seventh curve goes to part 0 and the rest split at index 150, giving 43, 128 and
        // 129 curves.
        CurveStats& part = parts[i % 7 == 0 ? 0 : (i < 150 ? 1 : 2)];
        AddBandToStats(part, bands[i], 10);
        // Each curve gets its own identity, so no file seems to be held by two partials.
        part.identities.push_back(CurveIdentity(1, i, 100, 0));
    }
    CurveStats merged;
    for (const int part : {2, 0, 1}) {
        // Each partial goes through its bytes and back with its own number; a decode error stops
        // the test with its text, and MergeStats returns no words on success.
        DecodedStats decoded = DecodeStatsPartial(EncodeStatsPartial(parts[part], part));
        ASSERT_FALSE(decoded.error) << *decoded.error;
        ASSERT_FALSE(MergeStats(merged, std::move(decoded.stats)));
    }
    EXPECT_EQ(merged.curves, 300u);
    // Merging in the order 2, 0, 1 must not change one character against the one-run text.
    EXPECT_EQ(CsvOf(merged), CsvOf(whole));
}

TEST(CurveStats, PartialsOfAnotherGridOrKindDoNotMerge)
{
    // Each differs from responses in one setting only: impedances in kind, coarse in points per
    // octave.
    CurveStats responses, impedances, coarse;
    AddBandToStats(responses, Flat(100, 1000, 60), 1);
    impedances.kind = CurveKind::Impedance;
    AddBandToStats(impedances, Flat(100, 1000, 8), 1);
    coarse.perOctave = 3;
    AddBandToStats(coarse, Flat(100, 1000, 60), 1);
    CurveStats copy = responses;
    EXPECT_EQ(MergeStats(copy, std::move(impedances)), "impedance curves, not responses");
    EXPECT_EQ(MergeStats(copy, std::move(coarse)), "made with 3 points per octave, not 48");
    // The refusals go into a copy, and neither adds its curve, so the count stays at one; the
    // words show that a default CurveStats uses 48 points per octave.
    EXPECT_EQ(copy.curves, 1u);
}

// One curve of level and identity, as a partial of run number run reads it.
CurveStats PartialOf(double level, uint64_t identity, uint64_t run, float resistor = 150,
    CurveKind kind = CurveKind::Response, int smoothing = 0)
{
    CurveStats stats;
    stats.kind = kind;
    stats.serialResistor = resistor;
    stats.smoothing = smoothing;
    AddBandToStats(stats, Flat(100, 1000, level), 1);
    // Identity and run replace whatever the added band left there, so each case sets both.
    stats.identities = {identity};
    stats.runs = {run};
    return stats;
}

TEST(CurveStats, NothingCountsTwiceAndResistorsOrSmoothingsDoNotMix)
{
    const CurveKind ohm = CurveKind::Impedance, dB = CurveKind::Response;
    struct Case {
        CurveStats first, second;
        std::optional<std::string> misfit;
    };
    // A repeated identity with the same run is read as the same partial twice, with another run as
    // overlapping inputs; serial resistors must agree only for impedance curves, smoothing always,
    // 0 being named unsmoothed and n named 1/n octave.
    const Case cases[] = {
        {PartialOf(60, 1, 10), PartialOf(70, 2, 11), std::nullopt},
        {PartialOf(60, 1, 10), PartialOf(60, 1, 10),
            "the same partial as one merged before (given twice, or a copy of it)"},
        {PartialOf(60, 1, 10), PartialOf(70, 1, 11),
            "it holds curves of a file that a partial merged before holds too (overlapping "
            "inputs)"},
        {PartialOf(8, 1, 10, 150, ohm), PartialOf(9, 2, 11, 1000, ohm),
            "impedance curves with a serial resistor of 1000 Ohm, not 150"},
        // The resistor does not change a response.
        {PartialOf(60, 1, 10, 150), PartialOf(70, 2, 11, 1000), std::nullopt},
        {PartialOf(60, 1, 10, 150, dB, 3), PartialOf(70, 2, 11, 150, dB, 6),
            "curves smoothed to 1/6 octave, not smoothed to 1/3 octave"},
        {PartialOf(60, 1, 10), PartialOf(70, 2, 11, 150, dB, 48),
            "curves smoothed to 1/48 octave, not unsmoothed"},
        {PartialOf(60, 1, 10, 150, dB, 12), PartialOf(70, 2, 11, 150, dB, 12), std::nullopt},
    };
    // Each case is copied out of the const array so that its partials can be moved into
    // MergeStats.
    for (Case c : cases) {
        CurveStats merged;
        ASSERT_EQ(MergeStats(merged, std::move(c.first)), std::nullopt);
        EXPECT_EQ(MergeStats(merged, std::move(c.second)), c.misfit);
        // A refused second partial leaves the single curve of the first.
        EXPECT_EQ(merged.curves, c.misfit ? 1u : 2u);
    }
}

TEST(SampleDeviation, NMinusOneAroundTheMeanWhateverTheOrder)
{
    struct Case {
        std::vector<float> values;
        double expected; // NaN: none
    };
    // Divisor n - 1 around the mean: 60, 70, 80 give (100 + 0 + 100) / 2 = 100 and so 10; 1 to 4
    // around 2.5 give 5 / 3; plus and minus 1e30 give 2e60 / 1; one value has no deviation.
    const Case cases[] = {
        {{60, 70, 80}, 10},
        {{70, 70}, 0},
        {{1, 2, 3, 4}, std::sqrt(5.0 / 3.0)},
        {{1e30f, -1e30f}, std::sqrt(2.0) * 1e30f},
        {{42}, NAN},
    };
    for (const Case& c : cases) {
        const double deviation = SampleDeviation(c.values, ExactMean(c.values));
        if (std::isnan(c.expected))
            EXPECT_TRUE(std::isnan(deviation));
        else
            EXPECT_NEAR(deviation, c.expected, 1e-12 * std::max(1.0, c.expected));
    }
    // Large levels with a tiny spread: no cancellation, and no dependence on the order.
    std::mt19937 random(3);
    // Floats near 90 lie about 7.6e-6 apart, so this range holds only about 131 distinct levels;
    // the expected deviation is that of a uniform spread, 0.001 / sqrt(12), about 2.9e-4.
    std::uniform_real_distribution<float> level(90, 90.001f);
    std::vector<float> many(10001);
    for (float& v : many)
        v = level(random);
    const double deviation = SampleDeviation(many, ExactMean(many));
    std::shuffle(many.begin(), many.end(), random);
    EXPECT_EQ(SampleDeviation(many, ExactMean(many)), deviation);
    EXPECT_NEAR(deviation, 0.001 / std::sqrt(12.0), 2e-5);
}

TEST(CurveStats, StdBesideTheMeanAndPercentilesNamedApart)
{
    CurveStats stats;
    // One point per octave gives 1000, 2000 and 4000 Hz: 1000 sees 60 and 80, deviation sqrt(200 /
    // 1) = 14.1421; 2000 sees all three, deviation 10; 4000 sees only 70, so its Std field stays
    // empty.
    stats.perOctave = 1;
    AddBandToStats(stats, Flat(1000, 2000, 60), 3);
    AddBandToStats(stats, Flat(1000, 2000, 80), 3);
    AddBandToStats(stats, Flat(2000, 4000, 70), 3);
    // Two percentiles that are nearly equal must still get distinct column names.
    const std::vector<double> percentiles = {50, 50.0000001};
    const std::vector<StatsRow> rows = ComputeStatsRows(stats, percentiles);
    EXPECT_EQ(FormatStatsCsv(stats, rows, percentiles),
        "Frequency (Hz),Mean (dB),Std (dB),Minimum (dB),Maximum (dB),P50 (dB),"
        "P50.0000001 (dB),Count\n"
        "1000,70.0000,14.1421,60.0000,80.0000,70.0000,70.0000,2\n"
        "2000,70.0000,10.0000,60.0000,80.0000,70.0000,70.0000,3\n"
        "4000,70.0000,,70.0000,70.0000,70.0000,70.0000,1\n");
    EXPECT_EQ(StatisticNames(percentiles),
        (std::vector<std::string> {
            "mean", "std", "minimum", "maximum", "p50", "p50.0000001", "count"}));
    // The file of the deviation leaves out the point of one curve.
    const std::string text = FormatStatisticText(stats, rows, percentiles, 1, TextFormat::Frd);
    EXPECT_NE(text.find("\n2000 10.0000 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n4000 "), std::string::npos) << text;
}

} // namespace

namespace
{

TEST(StatsCsv, ReadsBackWhatStatsWrites)
{
    CurveStats stats;
    // The overlapping bands give rows of one and of two curves, so both filled and empty Std
    // fields are read back.
    stats.perOctave = 3;
    AddBandToStats(stats, Flat(100, 1000, 60), 2);
    AddBandToStats(stats, Flat(200, 2000, 80), 2);
    const std::vector<double> percentiles = {10, 50, 99.5};
    const std::vector<StatsRow> rows = ComputeStatsRows(stats, percentiles);
    const ParsedStatsTable parsed = ParseStatsCsv(FormatStatsCsv(stats, rows, percentiles));
    ASSERT_FALSE(parsed.error) << *parsed.error;
    const StatsTable& table = parsed.table;
    EXPECT_TRUE(table.hasDeviation);
    EXPECT_EQ(table.kind, CurveKind::Response);
    EXPECT_EQ(table.percentiles, percentiles);
    ASSERT_EQ(table.frequencies.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The text holds four decimals, so levels are compared within 1e-4 and frequencies
        // relative to their size.
        EXPECT_NEAR(table.frequencies[i], rows[i].frequency, 1e-8 * rows[i].frequency);
        EXPECT_NEAR(table.minimum[i], rows[i].minimum, 1e-4);
        EXPECT_NEAR(table.maximum[i], rows[i].maximum, 1e-4);
        EXPECT_NEAR(table.mean[i], rows[i].mean, 1e-4);
        // An empty Std field, written where a row has one curve, reads back as NaN.
        if (rows[i].count > 1)
            EXPECT_NEAR(table.deviation[i], rows[i].deviation, 1e-4);
        else
            EXPECT_TRUE(std::isnan(table.deviation[i]));
        EXPECT_NEAR(table.percentileValues[2][i], rows[i].percentiles[2], 1e-4);
    }
}

TEST(StatsCsv, OtherTextsRefusedInWords)
{
    // This header has no Std column, and the cases using it fail only at a data row, so a table
    // without deviation passes the header check.
    const std::string header
        = "Frequency (Hz),Mean (dB),Minimum (dB),Maximum (dB),P50 (dB),Count\n";
    struct Case {
        std::string text;
        std::string words;
    };
    const Case cases[] = {
        {"Frequency (Hz),Magnitude (dB)\n20,1\n",
            "line 1: the header row is not that of voxacurve stats"},
        {"Frequency (Hz),Mean (dB),Minimum (dB),Maximum (dB),Px (dB),Count\n",
            "the column \"Px (dB)\" is no percentile"},
        {header + "20,1,1,1,1,1\n30,1,1\n", "line 3: not as many fields as the header row"},
        {header + "20,1,1,1,1,1\n30,1,x,1,1,1\n", "line 3: \"x\" is not a number"},
        {header + "20,1,1,1,1,1\n20,1,1,1,1,1\n", "line 3: the frequency does not rise"},
        {header + "20,1,1,1,1,1\n", "fewer than two rows of statistics"},
        {"", "fewer than two rows of statistics"},
    };
    for (const Case& c : cases) {
        const ParsedStatsTable parsed = ParseStatsCsv(c.text);
        ASSERT_TRUE(parsed.error) << c.text;
        EXPECT_NE(parsed.error->find(c.words), std::string::npos) << *parsed.error;
    }
}

// Resampling from the bins next to each grid point gives the numbers of
// resampling the whole band, bit for bit: curves of both kinds with bins
// that cannot be drawn (0, negative, NaN, infinite) here and there and at
// the band's ends, on coarse and fine grids, and headers whose values give
// no magnitude at all.
TEST(CurveStats, GridFromTheNeighbouringBinsIsTheGridOfTheWholeBand)
{
    // One generator serves every loop, so each combination's bins depend on those drawn before it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> level(0.01f, 2.0f);
    std::uniform_int_distribution<int> pick(0, 19);
    const float bad[] = {0.0f, -1.0f, std::nanf(""), INFINITY};
    struct Case {
        CurveHeader header;
        CurveKind kind;
        float resistor;
    };
    const std::vector<Case> cases {
        {{20000.0f, 48000, 4096, 20000.0f, 20.0f}, CurveKind::Response, 150},
        {{1.0f, 44100, 512, 22050.0f, 1.0f}, CurveKind::Response, 150},
        {{1.0f, 8000, 65536, 3000.0f, 100.0f}, CurveKind::Impedance, 8.2f},
        {{0.0f, 48000, 1024, 20000.0f, 20.0f}, CurveKind::Response, 150}, // no level at all
        {{1.0f, 48000, 1024, 20000.0f, 20.0f}, CurveKind::Impedance, NAN},
    };
    for (const Case& c : cases)
        for (const int perOctave : {1, 3, 48, 1000})
            for (int sparse : {0, 1, 2}) {
                SCOPED_TRACE(std::to_string(c.header.TransformLength) + " bins, "
                    + std::to_string(perOctave) + " per octave, holes " + std::to_string(sparse));
                CurveFile file;
                file.status = CurveFileStatus::Ok;
                file.header = c.header;
                for (int i = 0; i < c.header.TransformLength / 2; ++i)
                    file.values.push_back(sparse > 0 && pick(random) < 3 * sparse
                            ? bad[pick(random) % 4]
                            : level(random));
                if (sparse == 2) { // no drawable bin near either end
                    std::fill(file.values.begin(), file.values.begin() + 40, 0.0f);
                    std::fill(file.values.end() - 40, file.values.end(), -1.0f);
                }
                // The whole band read into points and gridded is the reference; CurveOnGrid must
                // match it, including when both give no grid.
                const auto whole = BandOnGrid(
                    ReadBandValues(file, c.kind, c.resistor).points, c.kind, perOctave);
                const auto near = CurveOnGrid(file, c.kind, c.resistor, perOctave);
                ASSERT_EQ(whole.has_value(), near.has_value());
                if (!whole)
                    continue;
                EXPECT_EQ(whole->first, near->first);
                ASSERT_EQ(whole->magnitudes.size(), near->magnitudes.size());
                // Comparing bit patterns counts NaN against NaN as equal and tells 0 from -0,
                // which EXPECT_EQ on doubles would not.
                for (std::size_t k = 0; k < whole->magnitudes.size(); ++k)
                    ASSERT_EQ(std::bit_cast<uint64_t>(whole->magnitudes[k]),
                        std::bit_cast<uint64_t>(near->magnitudes[k]))
                        << k;
            }
}

} // namespace
