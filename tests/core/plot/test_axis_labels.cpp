/*
 * Checks the level, impedance and frequency axis label generators against exact texts and pixel
 * positions, covering default scales, range tables, rounding to four significant digits, and
 * extreme or degenerate inputs. Each generator returns a vector of LabelText. Every non-empty
 * result the tests expect ends with the unit caption ("dBxx", "Ohm" or "Hz") after the value
 * labels. textsOf and hasLabel reduce such vectors to their texts, so most cases compare texts
 * only and a few also check x and y. Frequency positions are cross-checked against
 * ComputeFreqMapping and FreqToX, so the label code and the pixel mapping have to agree.
 */
#include "plot/AxisLabels.h"

#include "plot/PixelMapping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

// Keeps the labels' order, so comparing with an expected vector also checks the order in which the
// generator emits them.
std::vector<std::string> textsOf(const std::vector<LabelText>& labels)
{
    std::vector<std::string> texts;
    for (const LabelText& l : labels)
        texts.push_back(l.text);
    return texts;
}

// True when any label's text matches exactly; positions are ignored, so this serves presence
// checks only.
bool hasLabel(const std::vector<LabelText>& labels, const std::string& text)
{
    return std::any_of(
        labels.begin(), labels.end(), [&](const LabelText& l) { return l.text == text; });
}

// A range of 60 topped at 100 over a height of 209 gives eleven value labels at twelfths of the
// height, then the caption.
TEST(LevelAxisLabels, DefaultScaleHasElevenLabelsAtTwelfthsOfTheHeight)
{
    const int h = 209;
    const auto labels = LevelAxisLabels(60, 100, h);
    ASSERT_EQ(labels.size(), 12u);
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        const LabelText& l = labels[i - 1];
        // 60 dB over twelve divisions is 5 dB a label, right-aligned in eight characters: i = 1
        // gives six spaces and "95", and i = 11 gives "45".
        EXPECT_EQ(l.text, std::string(6, ' ') + std::to_string(100 - 5 * i));
        EXPECT_EQ(l.x, 5);
        // i * h is taken before dividing, so i = 11 gives 2299 / 12 = 191 and y = 189, not 11 * 17
        // - 2 = 185.
        EXPECT_EQ(l.y, i * h / 12 - 2);
    }
    EXPECT_EQ(labels[0].y, 15); // 209 / 12 = 17.4 truncates to 17
    // The caption sits at (14, 1) whatever the height.
    EXPECT_EQ(labels.back().text, "dBxx");
    EXPECT_EQ(labels.back().x, 14);
    EXPECT_EQ(labels.back().y, 1);
}

// Each table range fixes the step and the label count: 5 gives nine labels 0.5 apart with one
// decimal, 10 gives nine labels 1 apart, 40 gives seven labels 5 apart, and 120 gives eleven
// labels 10 apart. Ranges not in the table (15, 0, -60) give the caption alone.
TEST(LevelAxisLabels, TextsFollowTheRangeTable)
{
    struct Case {
        int32_t range;
        int32_t top;
        std::vector<std::string> expected; // without the trailing "dBxx"
    };
    const std::vector<Case> cases = {
        {5, 100,
            {"    99.5", "    99.0", "    98.5", "    98.0", "    97.5", "    97.0", "    96.5",
                "    96.0", "    95.5"}},
        {40, -20,
            {"     -25", "     -30", "     -35", "     -40", "     -45", "     -50", "     -55"}},
        {10, 0,
            {"      -1", "      -2", "      -3", "      -4", "      -5", "      -6", "      -7",
                "      -8", "      -9"}},
        {120, 160,
            {"     150", "     140", "     130", "     120", "     110", "     100", "      90",
                "      80", "      70", "      60", "      50"}},
        {15, 100, {}},
        {0, 100, {}},
        {-60, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range) + "/" + std::to_string(c.top));
        auto expected = c.expected;
        expected.push_back("dBxx");
        // The height of 300 only moves positions, which this test does not compare.
        EXPECT_EQ(textsOf(LevelAxisLabels(c.range, c.top, 300)), expected);
    }
}

// Range 100 steps by 10, so label 8 is the top minus 90. INT32_MIN - 90 = -2147483738 lies below
// the int32_t minimum, and the text must show it without wrapping.
TEST(LevelAxisLabels, ExtremeTopsDoNotOverflow)
{
    const auto low = LevelAxisLabels(100, std::numeric_limits<int32_t>::min(), 300);
    EXPECT_EQ(low[8].text, "-2147483738");
    const auto high = LevelAxisLabels(5, std::numeric_limits<int32_t>::max(), 300);
    // Range 5 at INT32_MAX still gives nine values plus the caption, the same count as at top 100.
    EXPECT_EQ(high.size(), 10u);
}

// A step of 50 tenths (5.0 Ohm) from base 0: label i of 1..7 shows (8 - i) steps above the base at
// y = i * h / 8 - 2, so i = 1 gives 35.0 at 209 / 8 - 2 = 24.
TEST(ImpedanceAxisLabels, DefaultScaleGoesFrom35Down5AndZeroAtTheBottom)
{
    const int h = 209;
    const auto labels = ImpedanceAxisLabels(50, 0, h);
    ASSERT_EQ(labels.size(), 9u);
    const std::vector<std::string> expected = {"    35.0", "    30.0", "    25.0", "    20.0",
        "    15.0", "    10.0", "     5.0", "     0.0", "Ohm"};
    EXPECT_EQ(textsOf(labels), expected);
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(labels[i - 1].x, 0);
        EXPECT_EQ(labels[i - 1].y, i * h / 8 - 2);
    }
    EXPECT_EQ(labels[7].x, 0);
    // The base label is held at h - 8 = 201 rather than at 8 * h / 8 - 2 = 207, where the pattern
    // would put it.
    EXPECT_EQ(labels[7].y, h - 8);
    EXPECT_EQ(labels[8].x, 7);
    // The caption sits at (7, 1).
    EXPECT_EQ(labels[8].y, 1);
}

// Values are in tenths of an Ohm and are rounded to four significant digits. For example, 12355 is
// 1235.5 and gives 1236.0, 99995 is 9999.5 and carries to 10000.0, and 123456 is 12345.6 and gives
// 12350.0. Texts are right-aligned in eight characters and run longer when needed, as INT32_MAX
// tenths (214748364.7) gives "214700000.0".
TEST(ImpedanceAxisLabels, ValuesKeepFourSignificantDigitsAndOneDecimal)
{
    struct Case {
        int32_t baseTenths;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {5, "     0.5"},
        {9999, "   999.9"},
        {24000, "  2400.0"},
        {12345, "  1234.0"}, // a half goes to the even neighbour
        {12355, "  1236.0"},
        {12346, "  1235.0"},
        {12344, "  1234.0"},
        {123456, " 12350.0"},
        {99995, " 10000.0"},
        {999950, "100000.0"},
        {-5, "    -0.5"},
        {-12345, " -1234.0"},
        {-12355, " -1236.0"},
        {std::numeric_limits<int32_t>::max(), "214700000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.baseTenths);
        // With a step of 0 every label shows the base.
        const auto labels = ImpedanceAxisLabels(0, c.baseTenths, 200);
        // labels[0] is the top value label and labels[7] the bottom one, so with a step of 0 both
        // must match.
        EXPECT_EQ(labels[0].text, c.expected);
        EXPECT_EQ(labels[7].text, c.expected);
    }
}

// Label k of 0..7 shows base + (7 - k) half-Ohm steps: 2393.5, 2392.5, 2391.5 and 2390.5 each lose
// their half toward an even fourth digit, giving 2394, 2392, 2392 and 2390.
TEST(ImpedanceAxisLabels, HalvesOfTheFourthDigitGoToTheEvenNeighbour)
{
    // base 2390.0 Ohm, 0.5 Ohm per division: every other label is a half
    const std::vector<std::string> expected {"  2394.0", "  2393.0", "  2392.0", "  2392.0",
        "  2392.0", "  2391.0", "  2390.0", "  2390.0"};
    const auto labels = ImpedanceAxisLabels(5, 23900, 200);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(labels[i].text, expected[i]) << i;
}

TEST(ImpedanceAxisLabels, AbsurdScalesGiveLongTextsWithoutOverflow)
{
    const int32_t big = std::numeric_limits<int32_t>::max();
    // 8 * big tenths = 1717986917.6 Ohm
    EXPECT_EQ(ImpedanceAxisLabels(big, big, 200)[0].text, "1718000000.0");
    const int32_t small = std::numeric_limits<int32_t>::min();
    EXPECT_EQ(ImpedanceAxisLabels(small, small, 200)[0].text, "-1718000000.0");
}

// Between 20 and 20000 Hz on 528 pixels, labels come in table order from "10" up, including the
// two below the low edge. Each label sits 10 pixels right of its mapped x on row 1, and the
// caption sits 30 pixels past the strip's width.
TEST(FrequencyAxisLabels, AudioRangeLabelsInTableOrder)
{
    const int w = 528;
    const auto labels = FrequencyAxisLabels(20.0f, 20000.0f, w);
    const std::vector<std::string> expected = {"10", "15", "20", "30", "50", "100", "200", "300",
        "500", "1k", "2k", "3k", "5k", "10k", "20k", "Hz"};
    EXPECT_EQ(textsOf(labels), expected);

    const FreqMapping m = ComputeFreqMapping(20.0f, 20000.0f, w);
    const std::vector<long double> freqs
        = {10, 15, 20, 30, 50, 100, 200, 300, 500, 1000, 2000, 3000, 5000, 10000, 20000};
    for (std::size_t i = 0; i < freqs.size(); ++i) {
        SCOPED_TRACE(labels[i].text);
        EXPECT_EQ(labels[i].x, FreqToX(m, freqs[i]) + 10);
        EXPECT_EQ(labels[i].y, 1);
    }
    EXPECT_LT(labels[0].x, 0); // "10" lies left of the strip
    // FreqToX gives 0 at the low edge of 20 Hz, so "20" lands at the offset of 10, and "20k" at
    // the high edge lands at w + 10.
    EXPECT_EQ(labels[2].x, 10);
    EXPECT_EQ(labels[14].x, w + 10);
    EXPECT_EQ(labels[15].x, w + 30);
    EXPECT_EQ(labels[15].y, 1);
}

// In these cases "15k" appears at a high edge of 16000 but not at 15999, 16001 or 15000; "8k"
// appears at 8000 but not at 7999 or 8001; "40k" appears at 40000 but not at 39999; and "30"
// appears at 30 but not at 29.9. The small labels "1.5" and "5" appear for low edges of 5 and
// 9.99, while "1" is absent at a low edge of 10.
TEST(FrequencyAxisLabels, ConditionalLabelsDependOnTheEdges)
{
    struct Case {
        float low;
        float high;
        const char* text;
        bool shown;
    };
    const std::vector<Case> cases = {
        {20, 16000, "15k", true},
        {20, 15999, "15k", false},
        {20, 16001, "15k", false},
        {20, 15000, "15k", false},
        {20, 8000, "8k", true},
        {20, 7999, "8k", false},
        {20, 8001, "8k", false},
        {20, 29.9f, "30", false},
        {20, 30, "30", true},
        {20, 4999, "5k", false},
        {20, 40000, "40k", true},
        {20, 39999, "40k", false},
        {5, 20000, "1.5", true},
        {9.99f, 20000, "5", true},
        {10, 20000, "1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.text) + " " + std::to_string(c.low) + ".." + std::to_string(c.high));
        EXPECT_EQ(hasLabel(FrequencyAxisLabels(c.low, c.high, 528), c.text), c.shown);
    }
}

// A low edge of 5 brings in "1" to "5" ahead of "10", all in ascending order, and a high edge of
// 5000 ends the values at "5k".
TEST(FrequencyAxisLabels, BelowTenHertzTheSmallLabelsComeFirst)
{
    const auto texts = textsOf(FrequencyAxisLabels(5.0f, 5000.0f, 400));
    const std::vector<std::string> expected = {"1", "1.5", "2", "3", "5", "10", "15", "20", "30",
        "50", "100", "200", "300", "500", "1k", "2k", "3k", "5k", "Hz"};
    EXPECT_EQ(texts, expected);
}

// Each of these inputs gives an empty vector, without even the "Hz" caption: equal edges, a low
// edge of zero or below, a negative, NaN or infinite edge, and a range just above 20 Hz spread
// over INT_MAX pixels.
TEST(FrequencyAxisLabels, DegenerateRangesGiveNoLabels)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float low;
        float high;
        int width;
    };
    const std::vector<Case> cases = {
        {1000, 1000, 528},
        {0, 20000, 528},
        {-20, 20000, 528},
        {20, -1, 528},
        {nan, 20000, 528},
        {20, inf, 528},
        {20, 20.000002f, std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.low) + ".." + std::to_string(c.high));
        EXPECT_TRUE(FrequencyAxisLabels(c.low, c.high, c.width).empty());
    }
}

} // namespace
