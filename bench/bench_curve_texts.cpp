// Opening a curve text in the viewer against opening the curve file of the
// same curve: a 65,536-line FRD and the EA file import makes of it, each
// through the whole flow (read, slot, drawing, caption).
#include "app/WriteWhole.h"
#include "app/qt/LoadFlows.h"
#include "app/qt/Startup.h"
#include "curves/CurveText.h"
#include "curves/ExampleCurves.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

constexpr int kTextLines = 65536;

struct SameCurve {
    std::string text; // the FRD
    std::string file; // the EA file of the same curve
};

// A response between 10 Hz and 24 kHz with a ripple of 5 dB, written once.
const SameCurve& sameCurve()
{
    static const SameCurve curve = [] {
        SameCurve written {ProgramDir + "BENCH.frd", ProgramDir + "BENCH.EA"};
        std::string text;
        std::vector<TextPoint> points;
        char line[64];
        for (int i = 0; i < kTextLines; ++i) {
            const double f = 10.0 * std::pow(2400.0, double(i) / (kTextLines - 1));
            const double db = 80.0 + 5.0 * std::sin(0.001 * i);
            text.append(
                line, std::size_t(std::snprintf(line, sizeof line, "%.9g %.4f 0\n", f, db)));
            points.push_back({f, db, i + 1});
        }
        const ImportedCurve imported = BuildImportedCurve(points, ImportSettings {});
        if (WriteWhole(written.text, BytesOf(text), Flush::Lazily)
            || !WriteCurveFile(written.file, imported.header, imported.values)) {
            std::fprintf(stderr, "bench: cannot write the curves\n");
            std::exit(2);
        }
        return written;
    }();
    return curve;
}

void BM_OpenCurveText(benchmark::State& state)
{
    const std::string& path = sameCurve().text;
    for (auto _ : state)
        OpenCommandLineCurve(path);
}
BENCHMARK(BM_OpenCurveText)->Unit(benchmark::kMillisecond);

void BM_OpenCurveFileOfTheSameCurve(benchmark::State& state)
{
    const std::string& path = sameCurve().file;
    for (auto _ : state)
        OpenCommandLineCurve(path);
}
BENCHMARK(BM_OpenCurveFileOfTheSameCurve)->Unit(benchmark::kMillisecond);

} // namespace
