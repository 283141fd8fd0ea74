// The painter's statistics band, limit lines and legend: under and over the
// curves as designed, and safe with values far beyond any picture.

#include "plot/DataWindowPoints.h"
#include "plot/PolylineClip.h"
#include "plot/qt/PlotPainter.h"
#include "tests/ui/BandOfRows.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace
{

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

const TraceFrame kFrame {600, 300, 20.0f, 20000.0f};
const AxisScales kScales {60, 100, 50, 0};
const PlotColours kColours {Qt::black, QColor(128, 128, 128), Qt::gray};

// A band from -1e308 to 1e308 dB between 100 Hz and 10 kHz with a median
// that leaves the picture, limits of 1e308, infinite dB and no number.
PlotExtras HugeExtras()
{
    StatsBand band;
    band.frequencies = {100, 1000, 10000};
    band.minimum = {-1e308, -kInf, -1e308};
    band.maximum = {1e308, kInf, 1e308};
    band.lowest = {-1e308, 60, kNaN};
    band.highest = {1e308, 70, 1e308};
    band.median = {65, 1e308, 65};
    band.rangeName = "P5 to P95";
    band.medianName = "median (P50)";
    PlotExtras extras;
    extras.band = band;
    extras.limits = {{{100, 60}, {1000, 1e308}}, {{20, -kInf}, {500, 40}, {600, kNaN}, {0, 70}}};
    extras.legend = true;
    return extras;
}

TEST(BandPainter, NoNumberThatIsNotFiniteReachesAVectorPicture)
{
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(QSize(kFrame.width, kFrame.height));
    QPainter p(&generator);
    const PlotPainter painter(kFrame, kScales, 150.0f, kColours);
    painter.paintDataWindow(p, {}, HugeExtras(), QFont("Liberation Sans"));
    p.end();
    const QString text = QString::fromUtf8(svg).toLower();
    EXPECT_TRUE(text.contains("<polyline") || text.contains("<path"));
    EXPECT_FALSE(text.contains("nan")) << svg.toStdString();
    EXPECT_FALSE(text.contains("inf")) << svg.toStdString();
    EXPECT_TRUE(text.contains(">p5 to p95</text>"));
}

// A limit from 60 dB at 100 Hz towards 1e308 dB at 1 kHz is a line straight
// up from its first point; the band from -1e308 to 1e308 dB fills the whole
// height between its frequencies.
TEST(BandPainter, LinesTowardsHugeValuesAreDrawnWhereTheyCrossThePicture)
{
    const PlotPainter painter(kFrame, kScales, 150.0f, kColours);
    const auto paint = [&](const PlotExtras& extras) {
        QImage picture(kFrame.width, kFrame.height, QImage::Format_RGB32);
        QPainter p(&picture);
        painter.paintDataWindow(p, {}, extras);
        return picture;
    };
    PlotExtras extras = HugeExtras();
    extras.legend = false;
    extras.limits.resize(1);
    const QImage picture = paint(extras);
    const QImage plain = paint(PlotExtras());

    const DataWindowPoints onWindow(CurveKind::Response, kScales, kFrame);
    const ClipPoint start = onWindow(100, 60);
    int lowest = -1, highest = kFrame.height;
    for (int y = 0; y < kFrame.height; ++y)
        for (int x = 0; x < kFrame.width; ++x)
            if (picture.pixel(x, y) == qRgb(255, 0, 0)) {
                EXPECT_LE(std::fabs(x - start.x), 1.0) << x << "," << y;
                lowest = std::max(lowest, y);
                highest = std::min(highest, y);
            }
    EXPECT_NEAR(lowest, start.y, 1.0);
    EXPECT_LE(highest, 1); // up to the top edge

    // Shaded from top to bottom at 1.5 kHz, untouched at 50 Hz.
    const int inside = int(onWindow(1500, 0).x), outside = int(onWindow(50, 0).x);
    for (int y = 0; y < kFrame.height; ++y) {
        EXPECT_NE(picture.pixel(inside, y), plain.pixel(inside, y)) << y;
        EXPECT_EQ(picture.pixel(outside, y), plain.pixel(outside, y)) << y;
    }
}

QImage PaintedBand(const std::optional<StatsBand>& band)
{
    QImage picture(kFrame.width, kFrame.height, QImage::Format_RGB32);
    QPainter p(&picture);
    PlotExtras extras;
    extras.band = band;
    PlotPainter(kFrame, kScales, 150.0f, kColours).paintDataWindow(p, {}, extras);
    return picture;
}

// The band as it was drawn before it was reduced to the pixel columns: every
// point of both areas and of the median, on the painter's background.
QImage PaintedUnreduced(const StatsBand& band)
{
    QImage picture(kFrame.width, kFrame.height, QImage::Format_RGB32);
    QPainter p(&picture);
    PlotPainter(kFrame, kScales, 150.0f, kColours).paintDataWindow(p, {}, PlotExtras());
    const DataWindowPoints onWindow(CurveKind::Response, kScales, kFrame);
    const auto points = [&](const std::vector<double>& values) {
        std::vector<ClipPoint> line;
        for (std::size_t i = 0; i < values.size(); ++i)
            line.push_back(onWindow(band.frequencies[i], values[i]));
        return line;
    };
    const auto area = [&](const std::vector<double>& low, const std::vector<double>& high) {
        std::vector<ClipPoint> outline = points(high);
        const std::vector<ClipPoint> below = points(low);
        outline.insert(outline.end(), below.rbegin(), below.rend());
        QPolygonF polygon;
        for (const ClipPoint& c : ClipPolygon(outline, kFrame.width, kFrame.height))
            polygon << QPointF(c.x, c.y);
        return polygon;
    };
    const BandColours colours = BandColoursOn(kColours.dataWindow);
    p.setPen(Qt::NoPen);
    p.setBrush(colours.outer);
    p.drawPolygon(area(band.minimum, band.maximum));
    p.setBrush(colours.inner);
    p.drawPolygon(area(band.lowest, band.highest));
    p.setPen(colours.median);
    p.setBrush(Qt::NoBrush);
    DrawPolylineWithin(p, points(band.median), kFrame.width, kFrame.height);
    return picture;
}

// The rows of column x whose colour is the given one.
std::vector<int> RowsOf(const QImage& picture, int x, QRgb colour)
{
    std::vector<int> rows;
    for (int y = 0; y < picture.height(); ++y)
        if (picture.pixel(x, y) == colour)
            rows.push_back(y);
    return rows;
}

// A band of ten points a pixel column, smooth (its outlines move less than a
// pixel from one column to the next), looks as it did when every point was
// drawn: a pixel differs only at the end of a shade or of the median line
// (where the reduced area reaches the column's highest point rather than the
// one at the column's middle), and fewer than one a column.
TEST(BandPainter, DenseSmoothBandLooksAsWithEveryPointDrawn)
{
    const StatsBand band = BandOfRows(6000, [](int i) { return 8 * std::sin(i / 600.0); });
    const QImage reduced = PaintedBand(band), unreduced = PaintedUnreduced(band);
    const auto atAnEnd = [&](int x, int y) {
        const QRgb here = unreduced.pixel(x, y);
        return (y > 0 && unreduced.pixel(x, y - 1) != here)
            || (y + 1 < kFrame.height && unreduced.pixel(x, y + 1) != here);
    };
    int differing = 0;
    for (int x = 0; x < kFrame.width; ++x)
        for (int y = 0; y < kFrame.height; ++y)
            if (reduced.pixel(x, y) != unreduced.pixel(x, y)) {
                EXPECT_TRUE(atAnEnd(x, y)) << x << "," << y;
                ++differing;
            }
    EXPECT_LT(differing, kFrame.width);
}

// A zig-zag of 20 dB from row to row, ten rows a pixel column: every column
// is shaded from the highest maximum to the lowest minimum in it (the union
// of what the band covers there), and the median line reaches from the
// lowest to the highest median.
TEST(BandPainter, ZigZagBandCoversWhatEachColumnHolds)
{
    const StatsBand band = BandOfRows(6000, [](int i) { return i % 2 ? 10.0 : -10.0; });
    const QImage picture = PaintedBand(band);
    const QImage plain = PaintedBand(std::nullopt);
    const DataWindowPoints onWindow(CurveKind::Response, kScales, kFrame);
    const QRgb median = BandColoursOn(kColours.dataWindow).median.rgb();
    for (int x = 20; x < kFrame.width - 20; x += 7) {
        std::vector<int> shaded;
        for (int y = 0; y < kFrame.height; ++y)
            if (picture.pixel(x, y) != plain.pixel(x, y))
                shaded.push_back(y);
        ASSERT_FALSE(shaded.empty()) << x;
        EXPECT_NEAR(shaded.front(), onWindow(1000, 90).y, 1.0) << x;
        EXPECT_NEAR(shaded.back(), onWindow(1000, 50).y, 1.0) << x;
        EXPECT_EQ(int(shaded.size()), shaded.back() - shaded.front() + 1) << x;
        const std::vector<int> line = RowsOf(picture, x, median);
        ASSERT_FALSE(line.empty()) << x;
        EXPECT_NEAR(line.front(), onWindow(1000, 80).y, 1.0) << x;
        EXPECT_NEAR(line.back(), onWindow(1000, 60).y, 1.0) << x;
    }
}

} // namespace
