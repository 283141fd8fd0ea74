/*
 * Checks the grid that ComputeFrequencyGrid lays over a frequency plot. Vertical lines come from a
 * fixed set of frequencies, with extra lines added at the low and high ends depending on the
 * window's edges, and each line is placed with FreqToX through the same FreqMapping the plot uses.
 * Horizontal rows split the picture height into a number of bands chosen from the level range.
 * Each test first builds a mapping with ComputeFreqMapping, then passes it to ComputeFrequencyGrid
 * together with the same edges.
 */
#include "curves/FrequencyGrid.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

// The lines from 40 Hz to 15 kHz that every grid has.
std::vector<int> CommonFrequencies()
{
    // These 28 lines appear in every case below, even for the 300 to 1200 Hz window, because lines
    // are kept even when they fall outside the window.
    return {40, 50, 60, 70, 80, 90, 100, 150, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500,
        2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000, 15000};
}

std::vector<int> Concat(std::vector<int> head, const std::vector<int>& tail)
{
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

TEST(FrequencyGrid, VerticalLinesFollowTheWindowEdges)
{
    const int width = 632;
    struct Case {
        float low;
        float high;
        std::vector<int> frequencies;
    };
    // The table shows how the low and high edges add lines. A low edge of 20 Hz adds 20 and 30 Hz.
    // A low edge from 10 Hz up to just below 20 Hz (19.5 included) also adds 10 and 15. A low edge
    // below 10 Hz (9.99 or 5) adds 5 to 9 as well. A high edge above 20 kHz appends 30 kHz and
    // then 20 kHz after the common lines.
    const std::vector<Case> cases = {
        {20, 20000, Concat({20, 30}, CommonFrequencies())},
        {10, 20000, Concat({10, 15, 20, 30}, CommonFrequencies())},
        {9.99f, 20000, Concat({5, 6, 7, 8, 9, 10, 15, 20, 30}, CommonFrequencies())},
        {5, 20000, Concat({5, 6, 7, 8, 9, 10, 15, 20, 30}, CommonFrequencies())},
        {19.5f, 20000, Concat({10, 15, 20, 30}, CommonFrequencies())},
        {40, 20000, CommonFrequencies()},
        {20, 24000, Concat(Concat({20, 30}, CommonFrequencies()), {30000, 20000})},
        {300, 1200, CommonFrequencies()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.low << " to " << c.high << " Hz");
        const FreqMapping mapping = ComputeFreqMapping(c.low, c.high, width);
        std::vector<int> expected;
        for (int f : c.frequencies)
            expected.push_back(FreqToX(mapping, f));
        // The expected columns are compared as a vector in the listed order, so the order of the
        // frequencies matters as well as which ones appear.
        EXPECT_EQ(ComputeFrequencyGrid(400, 60, c.low, c.high, mapping).columns, expected);
    }
}

TEST(FrequencyGrid, LinesOutsideThePictureAreKept)
{
    const FreqMapping mapping = ComputeFreqMapping(20, 24000, 632);
    const auto columns = ComputeFrequencyGrid(400, 60, 20, 24000, mapping).columns;
    ASSERT_GE(columns.size(), 2u);
    EXPECT_EQ(columns.front(), 0); // 20 Hz at the left edge
    EXPECT_GT(columns[columns.size() - 2], 632); // 30 kHz beyond the right edge
    EXPECT_LT(columns.back(), 632); // 20 kHz inside
}

TEST(FrequencyGrid, HorizontalLinesDivideTheLevelRange)
{
    struct Case {
        int32_t levelRange;
        std::vector<int> rows;
    };
    // With height 400, row k expects k·400/n. n is 12 for ranges 60 and 120 (33, 66, 100 ...), 8
    // for 40 and 80, and 10 for 5, 15 and 100. Ranges of 25, zero or below zero give no rows.
    const std::vector<Case> cases = {
        {60, {33, 66, 100, 133, 166, 200, 233, 266, 300, 333, 366}},
        {120, {33, 66, 100, 133, 166, 200, 233, 266, 300, 333, 366}},
        {40, {50, 100, 150, 200, 250, 300, 350}},
        {80, {50, 100, 150, 200, 250, 300, 350}},
        {5, {40, 80, 120, 160, 200, 240, 280, 320, 360}},
        {15, {40, 80, 120, 160, 200, 240, 280, 320, 360}},
        {100, {40, 80, 120, 160, 200, 240, 280, 320, 360}},
        {25, {}},
        {0, {}},
        {-60, {}},
    };
    const FreqMapping mapping = ComputeFreqMapping(20, 20000, 632);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelRange);
        const FrequencyGrid grid = ComputeFrequencyGrid(400, c.levelRange, 20, 20000, mapping);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.columns.size(), 30u); // vertical lines whatever the range
    }
}

TEST(FrequencyGrid, RowsUseIntegerDivision)
{
    const FreqMapping mapping = ComputeFreqMapping(20, 20000, 632);
    // The height 358 is split into 8 bands and row k is k·358/8 truncated, so row 2 is 716/8 = 89.
    // A step of 44 computed once and multiplied would give 88.
    EXPECT_EQ(ComputeFrequencyGrid(358, 40, 20, 20000, mapping).rows,
        (std::vector<int> {44, 89, 134, 179, 223, 268, 313}));
}

} // namespace
