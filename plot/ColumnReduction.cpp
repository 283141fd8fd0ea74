/*
 * Reduces polylines and band outlines to a few points per pixel column, where a column is a run of
 * consecutive points sharing the same floor(x). ColumnEnd finds each run. ReducePolylineToColumns
 * keeps a run of up to kPointsKeptPerColumn points whole, and otherwise keeps its first point, its
 * two y extremes and its last point. ReduceBandToColumns replaces a run of more than two points
 * with a flat top and bottom spanning it. A point that belongs to no column passes through alone.
 */
#include "plot/ColumnReduction.h"

#include <algorithm>
#include <cmath>

namespace
{

// Whether the point can be placed in a column.
bool InColumn(ClipPoint p)
{
    // An infinite y still counts, so a line running off towards infinity stays in its column; only
    // a NaN y or a non-finite x ends the run.
    return std::isfinite(p.x) && !std::isnan(p.y);
}

// The end of the run of points from `from` in the same pixel column as it
// (one past its last), judged by the x of `points` and the finiteness of
// every line given.
std::size_t ColumnEnd(
    std::span<const ClipPoint> points, std::size_t from, std::span<const ClipPoint> other = {})
{
    const auto placed = [&](std::size_t i) {
        return InColumn(points[i]) && (other.empty() || InColumn(other[i]));
    };
    // A point that cannot be placed forms a run of one, which both reductions copy unchanged.
    if (!placed(from))
        return from + 1;
    const double column = std::floor(points[from].x);
    std::size_t end = from + 1;
    // The run is built from consecutive points only: a later return to the same column starts a
    // new run.
    while (end < points.size() && placed(end) && std::floor(points[end].x) == column)
        ++end;
    return end;
}

} // namespace

std::vector<ClipPoint> ReducePolylineToColumns(std::span<const ClipPoint> points)
{
    std::vector<ClipPoint> kept;
    for (std::size_t from = 0; from < points.size();) {
        const std::size_t end = ColumnEnd(points, from);
        const auto run = points.subspan(from, end - from);
        if (run.size() <= kPointsKeptPerColumn) {
            kept.insert(kept.end(), run.begin(), run.end());
        } else {
            const auto byY = [](ClipPoint a, ClipPoint b) { return a.y < b.y; };
            // Every run here has at least five points, so the interior searched between the two
            // ends is never empty. For example, y values 5,1,9,2,8,0,4 keep 5, then 9 (index 2),
            // then 0 (index 5), then 4.
            const auto [low, high] = std::minmax_element(run.begin() + 1, run.end() - 1, byY);
            kept.push_back(run.front());
            // Comparing the iterators rather than the values puts the two extremes in their order
            // along the line.
            kept.push_back(*std::min(low, high));
            if (low != high)
                kept.push_back(*std::max(low, high));
            kept.push_back(run.back());
        }
        from = end;
    }
    return kept;
}

BandOutlines ReduceBandToColumns(std::span<const ClipPoint> upper, std::span<const ClipPoint> lower)
{
    // Points past the end of the shorter outline have no partner, so they are dropped.
    const std::size_t count = std::min(upper.size(), lower.size());
    upper = upper.first(count);
    lower = lower.first(count);
    BandOutlines kept;
    for (std::size_t from = 0; from < count;) {
        const std::size_t end = ColumnEnd(upper, from, lower);
        // A reduced column yields two points per outline anyway, so shorter runs are copied as
        // they are.
        if (end - from <= 2) {
            kept.upper.insert(kept.upper.end(), upper.begin() + from, upper.begin() + end);
            kept.lower.insert(kept.lower.end(), lower.begin() + from, lower.begin() + end);
            from = end;
            continue;
        }
        // For example, upper y values 10,12,8 and lower y values 20,18,25 give a top of 8 and a
        // bottom of 25, each drawn flat from the column's left x to its right x.
        double top = INFINITY, bottom = -INFINITY;
        for (std::size_t i = from; i < end; ++i) {
            top = std::min({top, upper[i].y, lower[i].y});
            bottom = std::max({bottom, upper[i].y, lower[i].y});
        }
        const double left = upper[from].x, right = upper[end - 1].x;
        kept.upper.insert(kept.upper.end(), {ClipPoint {left, top}, ClipPoint {right, top}});
        kept.lower.insert(kept.lower.end(), {ClipPoint {left, bottom}, ClipPoint {right, bottom}});
        from = end;
    }
    return kept;
}
