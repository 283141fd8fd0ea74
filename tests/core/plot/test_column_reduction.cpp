/*
 * Checks the reduction of drawing points to a few per pixel column: ReducePolylineToColumns for
 * one trace and ReduceBandToColumns for the upper and lower outlines of a filled band. Columns
 * come from x rounded down, so -0.9 and 0.5 fall in different columns. A point with a NaN y is
 * kept and splits its column, so the three points on each side of it stay as given.
 */
#include "plot/ColumnReduction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{

using Points = std::vector<ClipPoint>;

// A column of four or fewer points is kept as is. A longer column keeps its first point, the
// points of smallest and largest y, and its last point, in x order; for example, y values 5, 7, 9,
// 2, 6, 4 keep 5, then 9 at x 0.3, then 2 at x 0.4, then 4.
TEST(ColumnReduction, PolylineKeepsFirstExtremesAndLastOfEachColumn)
{
    struct Case {
        const char* what;
        Points points, kept;
    };
    const double nan = std::nan("");
    const std::vector<Case> cases {
        {"four in a column: unchanged", {{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 4}},
            {{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 4}}},
        {"six in a column: first, lowest y, highest y, last",
            {{0.1, 5}, {0.2, 7}, {0.3, 9}, {0.4, 2}, {0.5, 6}, {0.6, 4}},
            {{0.1, 5}, {0.3, 9}, {0.4, 2}, {0.6, 4}}},
        {"ties: the smallest y met first, the largest met last",
            {{2.0, 0}, {2.2, 3}, {2.4, 2}, {2.6, 3}, {2.8, 2}, {2.9, 10}},
            {{2.0, 0}, {2.4, 2}, {2.6, 3}, {2.9, 10}}},
        {"two columns, each reduced on its own",
            {{0.1, 1}, {0.2, 8}, {0.3, 2}, {0.4, 9}, {0.5, 3}, {1.1, 5}, {1.2, 0}, {1.3, 6},
                {1.4, 7}, {1.5, 5}},
            {{0.1, 1}, {0.3, 2}, {0.4, 9}, {0.5, 3}, {1.1, 5}, {1.2, 0}, {1.4, 7}, {1.5, 5}}},
        {"left of the picture: columns below 0 too",
            {{-0.9, 1}, {-0.8, 8}, {-0.7, 2}, {-0.6, 9}, {-0.5, 3}, {0.5, 4}},
            {{-0.9, 1}, {-0.7, 2}, {-0.6, 9}, {-0.5, 3}, {0.5, 4}}},
        {"a point of no number breaks the column",
            {{0.1, 1}, {0.2, 8}, {0.3, 2}, {0.4, nan}, {0.5, 3}, {0.6, 9}, {0.7, 4}},
            {{0.1, 1}, {0.2, 8}, {0.3, 2}, {0.4, nan}, {0.5, 3}, {0.6, 9}, {0.7, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Points kept = ReducePolylineToColumns(c.points);
        ASSERT_EQ(kept.size(), c.kept.size());
        // x must match exactly; y also matches when both are NaN, since NaN compares unequal to
        // itself.
        for (std::size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(kept[i].x, c.kept[i].x) << i;
            EXPECT_TRUE(
                kept[i].y == c.kept[i].y || (std::isnan(kept[i].y) && std::isnan(c.kept[i].y)))
                << i;
        }
    }
}

// In each column both outlines collapse to the smallest and largest y found in either outline,
// held at the column's first and last x, so a crossing only widens the span. In column 2 the upper
// 8 and lower 3 at x 2.5 give a span of 3 to 8, and column 0 gives 0 to 9 from upper 0 and lower
// 9.
TEST(ColumnReduction, BandHoldsTheUnionOfWhatItCoversInEachColumn)
{
    // Column 0: six points, the upper outline from 5 to 0, the lower from 7 to
    // 9 (y grows downwards); column 1: two points, unchanged; column 2:
    // three points, the upper outline below the lower at one of them.
    const Points upper {{0.0, 3}, {0.2, 0}, {0.4, 4}, {0.6, 2}, {0.8, 5}, {0.9, 3}, {1.2, 1},
        {1.8, 2}, {2.1, 4}, {2.5, 8}, {2.9, 4}};
    const Points lower {{0.0, 8}, {0.2, 7}, {0.4, 9}, {0.6, 7}, {0.8, 8}, {0.9, 8}, {1.2, 6},
        {1.8, 7}, {2.1, 6}, {2.5, 3}, {2.9, 6}};
    const BandOutlines kept = ReduceBandToColumns(upper, lower);
    EXPECT_EQ(kept.upper, (Points {{0.0, 0}, {0.9, 0}, {1.2, 1}, {1.8, 2}, {2.1, 3}, {2.9, 3}}));
    EXPECT_EQ(kept.lower, (Points {{0.0, 9}, {0.9, 9}, {1.2, 6}, {1.8, 7}, {2.1, 8}, {2.9, 8}}));
}

// 100,000 points 0.01 apart fill 1000 columns, with y alternating 10 either side of 100 and 200.
// The band keeps two points per column at the extremes, 90 for the upper outline and 210 for the
// lower. The polyline rule keeps four per column: first, smallest y, largest y and last.
TEST(ColumnReduction, ZigZagOfManyPointsKeepsAFewAColumn)
{
    Points upper, lower;
    for (int i = 0; i < 100'000; ++i) {
        const double x = i * 0.01, zig = i % 2 ? 10 : -10;
        upper.push_back({x, 100 + zig});
        lower.push_back({x, 200 + zig});
    }
    const BandOutlines kept = ReduceBandToColumns(upper, lower);
    EXPECT_EQ(kept.upper.size(), 2u * 1000);
    EXPECT_EQ(kept.lower.size(), 2u * 1000);
    EXPECT_EQ(kept.upper[1].y, 90);
    EXPECT_EQ(kept.lower[1].y, 210);
    EXPECT_EQ(ReducePolylineToColumns(upper).size(), 4u * 1000);
}

} // namespace
