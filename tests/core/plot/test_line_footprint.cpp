/*
 * Checks LineFootprint, which records, for each column of a picture 10 wide and 8 tall, the span
 * of rows near the drawn polylines. Each segment's bounding box is widened by 2 on every side and
 * cut to the picture, and spans sharing a column merge. A span runs from its first row to one past
 * its last, so point (5, 4) covers columns 3 to 7 and rows 2 to 6, read as {2, 7}.
 */
#include "plot/LineFootprint.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{

// The span of every column, for a footprint of 10 x 8.
std::vector<RowSpan> SpansOf(const std::vector<std::vector<TracePoint>>& lines)
{
    LineFootprint footprint(10, 8);
    for (const auto& line : lines)
        footprint.addPolyline(line);
    return footprint.columns();
}

} // namespace

// Segments with ends at INT_MIN and INT_MAX must not wrap when widened, so every column is
// expected to come back full, 0 to 8.
TEST(LineFootprint, EachSegmentsBoxWidenedByTwoAndCutToThePicture)
{
    // A column nothing reached reads start 8 and end 0; merging by smallest start and largest end
    // leaves any real span unchanged.
    const RowSpan none {8, 0}; // no line near the column
    struct Case {
        const char* what;
        std::vector<std::vector<TracePoint>> lines;
        std::vector<RowSpan> spans;
    };
    const std::vector<Case> cases = {
        {"nothing drawn", {}, std::vector<RowSpan>(10, none)},
        {"one point", {{{5, 4}}},
            {none, none, none, {2, 7}, {2, 7}, {2, 7}, {2, 7}, {2, 7}, none, none}},
        {"a column run at the top", {{{1, 0}, {1, 3}}},
            {{0, 6}, {0, 6}, {0, 6}, {0, 6}, none, none, none, none, none, none}},
        {"a turn: each segment its own box", {{{4, 1}, {5, 1}, {5, 6}}},
            {none, none, {0, 4}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, {0, 8}, none, none}},
        {"two lines merge into one span", {{{2, 1}, {2, 1}}, {{4, 6}, {4, 6}}},
            {{0, 4}, {0, 4}, {0, 8}, {0, 8}, {0, 8}, {4, 8}, {4, 8}, none, none, none}},
        {"beyond the edges", {{{-50, -40}, {-2, 2}}, {{11, 9}, {30, 12}}},
            {{0, 5}, none, none, none, none, none, none, none, none, {7, 8}}},
        {"far beyond 32 bits' ends", {{{INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}}},
            std::vector<RowSpan>(10, {0, 8})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpansOf(c.lines), c.spans) << c.what;
}
