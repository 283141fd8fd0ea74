#pragma once
// Lines and areas of many more points than the picture has pixel columns,
// reduced to what the pixels can show before they are drawn: the painter's
// cost of filling grows faster than the crossings of the outline with each
// scanline, and a zig-zag of thousands of points crosses thousands of times. A
// point that is not a number (or lies at an infinite x) ends a column's run
// and is kept as it is.

#include "plot/PolylineClip.h"

#include <span>
#include <vector>

constexpr std::size_t kPointsKeptPerColumn = 4;

// The polyline with the points of each pixel column [c, c + 1) of more
// than kPointsKeptPerColumn reduced to the first, the highest, the lowest and
// the last, in their order (M4 aggregation: Jugel et al., "M4: A
// Visualization-Oriented Time Series Data Aggregation", PVLDB 7(10), 2014):
// the line still touches every pixel row it touched in the column and enters
// and leaves it where it did.
std::vector<ClipPoint> ReducePolylineToColumns(std::span<const ClipPoint> points);

// The two outlines of a band (the points of both at the same x, upper with
// the smaller y) with each pixel column of more than two points reduced to
// the union of what the band covers there: the upper outline level at the
// smallest y of either outline in the column, the lower at the largest, from
// the column's first point's x to its last's. A zig-zag then costs what a
// smooth band costs: its outlines cross a scanline as often.
struct BandOutlines {
    std::vector<ClipPoint> upper, lower;
};
BandOutlines ReduceBandToColumns(
    std::span<const ClipPoint> upper, std::span<const ClipPoint> lower);
