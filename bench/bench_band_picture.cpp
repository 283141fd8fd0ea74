// A statistics band as voxacurve render --band paints it, of many rows:
// smooth, and a zig-zag of 20 dB from row to row. The zig-zag should cost
// about what the smooth band costs (compare their ratios).
#include "app/SettingsRecord.h"
#include "plot/qt/PlotPainter.h"
#include "tests/ui/BandOfRows.h"
#include "ui/qt/Colours.h"
#include "ui/qt/Fonts.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>

namespace
{

void PaintBandPicture(benchmark::State& state, const StatsBand& band)
{
    const PlotPictureLayout layout = ComputePlotPictureLayout(640, 450);
    const TraceFrame frame {layout.dataWindow.width, layout.dataWindow.height, 20.0f, 20000.0f};
    const PlotPainter painter(frame, {60, 100, 50, 0}, Settings.SerialResistor,
        {ToQColor(Settings.DataWindowColor), ToQColor(Settings.GridColor),
            ToQColor(Settings.AxisPanelColor)});
    const QFont font = PixelFont("Arial", 11);
    PlotExtras extras;
    extras.band = band;
    QImage picture(layout.width, layout.height, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&picture);
        benchmark::DoNotOptimize(painter.paintPicture(p, layout, {}, font, extras));
    }
}

void BM_BandSmooth(benchmark::State& state)
{
    PaintBandPicture(
        state, BandOfRows(int(state.range(0)), [](int i) { return 10 * std::sin(i / 2000.0); }));
}

void BM_BandZigZag(benchmark::State& state)
{
    PaintBandPicture(
        state, BandOfRows(int(state.range(0)), [](int i) { return i % 2 ? 10 : -10; }));
}

} // namespace

BENCHMARK(BM_BandSmooth)->Arg(40000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BandZigZag)->Arg(40000)->Unit(benchmark::kMillisecond);
