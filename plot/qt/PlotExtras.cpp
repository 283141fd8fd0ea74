// The extras of a rendered picture: the statistics band, limit lines and the
// legend, painted by the plot painter.

#include "plot/ColumnReduction.h"
#include "plot/DataWindowPoints.h"
#include "plot/LegendPlacement.h"
#include "plot/qt/PlotPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

BandColours BandColoursOn(const QColor& dataWindow)
{
    // A lightness below 128 counts as a dark window and gets the brighter orange. Both areas are
    // translucent and the median is opaque.
    if (dataWindow.lightness() < 128)
        return {QColor(255, 150, 0, 56), QColor(255, 150, 0, 64), QColor(255, 150, 0)};
    return {QColor(200, 110, 0, 56), QColor(200, 110, 0, 64), QColor(200, 110, 0)};
}

namespace
{

// The values at the frequencies as points of the data window.
std::vector<ClipPoint> PointsOf(const DataWindowPoints& onWindow,
    const std::vector<double>& frequencies, const std::vector<double>& magnitudes)
{
    std::vector<ClipPoint> points;
    points.reserve(frequencies.size());
    // The shorter of the two vectors sets the count, so values without a frequency, or frequencies
    // without a value, are left out.
    for (std::size_t i = 0; i < frequencies.size() && i < magnitudes.size(); ++i)
        points.push_back(onWindow(frequencies[i], magnitudes[i]));
    return points;
}

// The area between two lines of values, reduced to the pixel columns and cut
// to the data window.
QPolygonF AreaBetween(const DataWindowPoints& onWindow, const std::vector<double>& frequencies,
    const std::vector<double>& low, const std::vector<double>& high, const TraceFrame& frame)
{
    BandOutlines outlines = ReduceBandToColumns(
        PointsOf(onWindow, frequencies, high), PointsOf(onWindow, frequencies, low));
    std::vector<ClipPoint>& outline = outlines.upper;
    // The upper outline runs forward and the lower one backward, so together they trace the band's
    // boundary as one closed polygon. Both are cut to the frame afterwards, so that no coordinate
    // is left beyond it.
    outline.insert(outline.end(), outlines.lower.rbegin(), outlines.lower.rend());
    QPolygonF polygon;
    for (const ClipPoint& c : ClipPolygon(outline, frame.width, frame.height))
        polygon << QPointF(c.x, c.y);
    return polygon;
}

// A line of the legend: its text in its colour after a short line of that
// colour, or after a swatch of the areas it names (filled one over another).
struct LegendEntry {
    QString text;
    QColor colour;
    std::vector<QColor> fills;
};

std::vector<LegendEntry> LegendEntries(
    const std::vector<PlotCurve>& curves, const PlotExtras& extras, const BandColours& band)
{
    std::vector<LegendEntry> entries;
    // A curve without a name, or a name without a curve, gets no entry.
    for (std::size_t i = 0; i < curves.size() && i < extras.curveNames.size(); ++i)
        entries.push_back({extras.curveNames[i], curves[i].colour, {}});
    if (extras.band) {
        // The range entry's swatch fills the outer colour and then the inner one over it, as the
        // areas lie in the picture.
        entries.push_back({"minimum to maximum", band.median, {band.outer}});
        if (!extras.band->lowest.empty())
            entries.push_back({QString::fromStdString(extras.band->rangeName), band.median,
                {band.outer, band.inner}});
        entries.push_back({QString::fromStdString(extras.band->medianName), band.median, {}});
    }
    // All limit lines share a single entry, however many there are.
    if (!extras.limits.empty())
        entries.push_back({"limits", kLimitColour, {}});
    return entries;
}

// The pixels of the points that lie in the data window, for placing the
// legend.
std::vector<TracePoint> PixelsWithin(const std::vector<ClipPoint>& points, const TraceFrame& frame)
{
    std::vector<TracePoint> pixels;
    // A point outside the inclusive frame bounds is dropped, and so is a NaN, because every
    // comparison with it is false.
    for (const ClipPoint& c : points)
        if (c.x >= 0 && c.x <= frame.width && c.y >= 0 && c.y <= frame.height)
            pixels.push_back({int(std::lround(c.x)), int(std::lround(c.y))});
    return pixels;
}

} // namespace

void PlotPainter::paintBand(QPainter& p, const StatsBand& band) const
{
    const DataWindowPoints onWindow(band.kind, m_scales, m_frame);
    const BandColours colours = BandColoursOn(m_colours.dataWindow);
    p.save();
    // The areas have no outline: only their fills are painted.
    p.setPen(Qt::NoPen);
    p.setBrush(colours.outer);
    p.drawPolygon(AreaBetween(onWindow, band.frequencies, band.minimum, band.maximum, m_frame));
    // The inner area is painted after the outer one, so it lies over it.
    if (!band.lowest.empty()) {
        p.setBrush(colours.inner);
        p.drawPolygon(AreaBetween(onWindow, band.frequencies, band.lowest, band.highest, m_frame));
    }
    p.setPen(colours.median);
    p.setBrush(Qt::NoBrush);
    // The median is reduced to columns like the band's outlines, and cut to the frame by the
    // drawing itself.
    DrawPolylineWithin(p,
        ReducePolylineToColumns(PointsOf(onWindow, band.frequencies, band.median)), m_frame.width,
        m_frame.height);
    p.restore();
}

void PlotPainter::paintLimits(
    QPainter& p, CurveKind kind, const std::vector<std::vector<BandPoint>>& limits) const
{
    const DataWindowPoints onWindow(kind, m_scales, m_frame);
    p.save();
    p.setPen(kLimitColour);
    // Each limit is reduced and drawn as its own polyline, so separate limits are never joined.
    for (const std::vector<BandPoint>& limit : limits) {
        std::vector<ClipPoint> line;
        for (const BandPoint& point : limit)
            line.push_back(onWindow(point.frequency, point.magnitude));
        DrawPolylineWithin(p, ReducePolylineToColumns(line), m_frame.width, m_frame.height);
    }
    p.restore();
}

void PlotPainter::paintLegend(QPainter& p, const std::vector<PlotCurve>& curves,
    const PlotExtras& extras, const QFont& font) const
{
    const BandColours band = BandColoursOn(m_colours.dataWindow);
    const std::vector<LegendEntry> entries = LegendEntries(curves, extras, band);
    // With no curves named, no band and no limits, no box is drawn at all.
    if (entries.empty())
        return;
    const QFontMetrics metrics(font);
    constexpr int kPad = 4, kSwatch = 14, kGap = 4, kMargin = 6;
    int textWidth = 0;
    for (const LegendEntry& e : entries)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(e.text));
    const int line = metrics.height();
    std::vector<std::vector<TracePoint>> traces;
    // The obstacles for placing the legend are the curves' traces and the band's median; limit
    // lines and the band's areas are not among them.
    for (const PlotCurve& c : curves)
        traces.push_back(traceOf(c).points);
    if (extras.band) {
        const DataWindowPoints onWindow(extras.band->kind, m_scales, m_frame);
        traces.push_back(PixelsWithin(
            PointsOf(onWindow, extras.band->frequencies, extras.band->median), m_frame));
    }
    // For example, a widest text of 100 with three entries of line height 16 gives a box of
    // 2*4+14+4+100 = 126 by 2*4+16*3 = 56.
    const LegendBox box
        = PlaceLegend(m_frame.width, m_frame.height, 2 * kPad + kSwatch + kGap + textWidth,
            2 * kPad + line * int(entries.size()), kMargin, traces);
    p.save();
    p.setPen(m_colours.grid);
    p.setBrush(m_colours.dataWindow);
    p.drawRect(box.x, box.y, box.width, box.height);
    p.setFont(font);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const LegendEntry& e = entries[i];
        const int y = box.y + kPad + line * int(i);
        // Every fill covers the same swatch rectangle, so later fills lie over the earlier ones.
        for (const QColor& fill : e.fills)
            p.fillRect(box.x + kPad, y + 2, kSwatch, line - 4, fill);
        p.setPen(e.colour);
        // Only entries without a swatch get a short line, centred vertically in their row.
        if (e.fills.empty())
            p.drawLine(box.x + kPad, y + line / 2, box.x + kPad + kSwatch, y + line / 2);
        // The text's baseline is set by the ascent, so the text sits at the top of its row, level
        // with the swatch.
        p.drawText(box.x + kPad + kSwatch + kGap, y + metrics.ascent(), e.text);
    }
    p.restore();
}
