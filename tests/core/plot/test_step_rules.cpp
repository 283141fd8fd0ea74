/*
 * Checks the step functions behind the axis buttons: ShiftLevelTop and the level range zooms, the
 * impedance base moves and step changes, and the frequency scrolls and zooms. Each test builds an
 * AxisScales or PlotState with just the fields in play, applies a step, and compares the fields
 * afterwards, including fields a step must leave alone. Many cases feed 32-bit extremes, NaN or
 * the largest float and expect results held within range or set to fixed edges.
 */
#include "plot/StepRules.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

AxisScales levelScales(int32_t range, int32_t top)
{
    AxisScales s;
    s.LevelRange = range;
    s.LevelTop = top;
    return s;
}

AxisScales impedanceScales(int32_t step, int32_t base)
{
    AxisScales s;
    s.ImpedanceStep = step;
    s.ImpedanceBase = base;
    return s;
}

PlotState freqRange(float low, float high)
{
    PlotState p;
    p.ViewFreqLow = low;
    p.ViewFreqHigh = high;
    return p;
}

// Up stops once the top is 160, and down stops once the bottom (top minus range) is -160 or lower.
// A step that starts inside these limits may pass them: 30/159 goes to 164, and 20/-139 goes to
// -144 with its bottom at -164.
TEST(StepRules, ShiftLevelTopSnapsStepsAndStopsAtTheLimits)
{
    struct Case {
        int32_t range;
        int32_t top;
        bool up;
        int32_t expectedTop;
    };
    // Steps in these cases: range 5 moves the top by 1, range 10 by 2, ranges 20 and 30 by 5, and
    // ranges 40 and 60 by 10. From range 40 up, the top first moves to the nearest multiple of 20,
    // so 40/25 goes to 20 and then 30. At the 32-bit ends the snap picks the multiple inside, so
    // kMax gives 2147483640.
    const std::vector<Case> cases = {
        {60, 100, true, 110},
        {60, 100, false, 90},
        {40, 25, true, 30}, // snaps to 20 first
        {40, 15, true, 30}, // 15 snaps to 20 as well
        {40, 35, true, 50}, // 35 and 45 both snap to 40
        {40, 45, true, 50},
        {40, -25, false, -30}, // -25 snaps to -20
        {30, 25, true, 30}, // no snap below 40
        {5, 100, true, 101},
        {10, 100, true, 102},
        {20, 100, false, 95},
        {15, 100, true, 100}, // a range outside the table has step 0
        {60, 160, true, 160},
        {60, 159, true, 160}, // snaps to 160, then stops
        {30, 159, true, 164},
        {60, -100, false, -100}, // bottom edge at -160
        {60, -99, false, -100}, // only the snap
        {20, -139, false, -144},
        {20, -144, false, -144},
        // absurd tops from an edited file: the snap stays inside 32 bits
        {60, kMax, true, 2147483640},
        {60, kMin, false, -2147483640},
        {kMin, kMin, false, kMin},
        {kMax, 0, true, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.range) + "/" + std::to_string(c.top) + (c.up ? " up" : " down"));
        AxisScales s = levelScales(c.range, c.top);
        ShiftLevelTop(s, c.up);
        EXPECT_EQ(s.LevelTop, c.expectedTop);
        // The range stays as given in every case.
        EXPECT_EQ(s.LevelRange, c.range);
    }
}

// Finer walks down the set 120, 100, 80, 60, 50, 40, 30, 20, 10, 5 and stays at 5; coarser walks
// back up and stays at 120. The top stays 100 throughout.
TEST(StepRules, LevelRangeZoomsThroughItsSetAndStaysAtTheEnds)
{
    AxisScales s = levelScales(120, 100);
    std::vector<int32_t> finer;
    for (int i = 0; i < 10; ++i) {
        FinerLevelRange(s);
        finer.push_back(s.LevelRange);
    }
    EXPECT_EQ(finer, (std::vector<int32_t> {100, 80, 60, 50, 40, 30, 20, 10, 5, 5}));
    EXPECT_EQ(s.LevelTop, 100);

    std::vector<int32_t> coarser;
    for (int i = 0; i < 10; ++i) {
        CoarserLevelRange(s);
        coarser.push_back(s.LevelRange);
    }
    EXPECT_EQ(coarser, (std::vector<int32_t> {10, 20, 30, 40, 50, 60, 80, 100, 120, 120}));
    EXPECT_EQ(s.LevelTop, 100);
}

// Off the set, in these cases, a range moves by 10 or by 20: 15 goes to 5 or 25, and 70 goes to 50
// or 90. Finer from 0 or kMin lands on 5, and coarser from kMax lands on 120. The results kMax -
// 20 and kMin + 10 show that the other steps do not wrap.
TEST(StepRules, LevelRangeOutsideTheSetStepsByTheGeneralRule)
{
    struct Case {
        int32_t range;
        int32_t finer;
        int32_t coarser;
    };
    const std::vector<Case> cases = {
        {15, 5, 25},
        {0, 5, 10},
        {70, 50, 90},
        {kMax, kMax - 20, 120},
        {kMin, 5, kMin + 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        AxisScales s = levelScales(c.range, 100);
        FinerLevelRange(s);
        EXPECT_EQ(s.LevelRange, c.finer);
        // The range is reset so the coarser step starts from the same value as the finer one.
        s.LevelRange = c.range;
        CoarserLevelRange(s);
        EXPECT_EQ(s.LevelRange, c.coarser);
    }
}

// The zoom leaves the top at 25; the shift then follows range 40, snapping 25 to 20 and adding 10.
TEST(StepRules, RezoomThenShiftUsesTheNewRange)
{
    AxisScales s = levelScales(30, 25);
    CoarserLevelRange(s);
    EXPECT_EQ(s.LevelRange, 40);
    EXPECT_EQ(s.LevelTop, 25);
    ShiftLevelTop(s, true);
    EXPECT_EQ(s.LevelTop, 30);
}

// Up adds twice the step and down subtracts it; down stops at 0, so 60 - 100 gives 0 while 101 -
// 100 gives 1. When twice the step leaves int32_t, kMin up gives kMin and kMin down gives kMax,
// while kMax down from kMax hits the floor of 0.
TEST(StepRules, ImpedanceBaseMovesByTwoStepsWithinItsLimits)
{
    struct Case {
        int32_t step;
        int32_t base;
        bool up;
        int32_t expectedBase;
    };
    const std::vector<Case> cases = {
        {50, 0, true, 100},
        {50, 100, false, 0},
        {50, 60, false, 0},
        {50, 300, false, 200},
        {50, 101, false, 1},
        {2000, 3000, true, 7000}, // top 20000 + 3000 < 24000
        {2000, 4000, true, 4000}, // top would reach 2400.0 Ohm
        {kMin, 0, true, kMin}, // held at the 32-bit limits
        {kMin, 0, false, kMax},
        {kMax, kMax, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.step) + "/" + std::to_string(c.base) + (c.up ? " up" : " down"));
        AxisScales s = impedanceScales(c.step, c.base);
        if (c.up)
            ImpedanceUp(s);
        else
            ImpedanceDown(s);
        // The step stays as given in every case.
        EXPECT_EQ(s.ImpedanceBase, c.expectedBase);
        EXPECT_EQ(s.ImpedanceStep, c.step);
    }
}

// Finer steps in these cases go 2000 to 1000, 1000 to 500, 50 to 20 and 5 to 2, and 2 wraps to
// 1000. Coarser steps go 2 to 5, 5 to 10, 50 to 100 and 1000 to 2000, and 2000 wraps to 5. Steps
// outside the table (7, kMin) go to 1000 finer and 5 coarser. A finer step also lowers a base
// above 24000 - 8 * step to that value: 20000 becomes 16000 with step 1000, and 23900 becomes
// 23840 with step 20.
TEST(StepRules, ImpedanceStepTablesWrapAndFinerLimitsTheTop)
{
    struct Case {
        int32_t step;
        int32_t base;
        int32_t finerStep;
        int32_t finerBase;
        int32_t coarserStep;
    };
    const std::vector<Case> cases = {
        {2, 0, 1000, 0, 5},
        {2, 20000, 1000, 16000, 5},
        {5, 0, 2, 0, 10},
        {50, 0, 20, 0, 100},
        {50, 23900, 20, 23840, 100},
        {1000, 0, 500, 0, 2000},
        {2000, 0, 1000, 0, 5},
        {7, kMax, 1000, 16000, 5},
        {kMin, kMin, 1000, kMin, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + "/" + std::to_string(c.base));
        AxisScales s = impedanceScales(c.step, c.base);
        FinerImpedanceStep(s);
        EXPECT_EQ(s.ImpedanceStep, c.finerStep);
        EXPECT_EQ(s.ImpedanceBase, c.finerBase);
        s = impedanceScales(c.step, c.base);
        CoarserImpedanceStep(s);
        EXPECT_EQ(s.ImpedanceStep, c.coarserStep);
        EXPECT_EQ(s.ImpedanceBase, c.base); // no limit on the top
    }
}

using FreqStep = void (*)(PlotState&);

// One frequency case: the step function under test and the edges before and after it.
struct FreqCase {
    const char* name;
    FreqStep step;
    float low;
    float high;
    float expectedLow;
    float expectedHigh;
};

TEST(StepRules, FrequencyButtonsStepTheEdges)
{
    const std::vector<FreqCase> cases = {
        {"left", ScrollFreqDown, 20, 20000, 10, 10000},
        {"left again", ScrollFreqDown, 10, 10000, 10, 10000},
        {"left ratio 1000", ScrollFreqDown, 15, 15000, 5, 5000},
        {"left from 80", ScrollFreqDown, 80, 800, 50, 500},
        {"left from 400", ScrollFreqDown, 400, 1600, 300, 1200},
        {"left from 1000", ScrollFreqDown, 1000, 4000, 500, 2000},
        {"right", ScrollFreqUp, 20, 20000, 30, 30000},
        {"right again", ScrollFreqUp, 30, 30000, 30, 30000},
        {"right from 1200", ScrollFreqUp, 300, 1200, 550, 2200},
        {"right from 400", ScrollFreqUp, 100, 400, 125, 500},
        {"zoom in", ZoomFreqIn, 20, 20000, 30, 10000},
        {"zoom in", ZoomFreqIn, 30, 10000, 40, 5000},
        {"zoom in", ZoomFreqIn, 40, 5000, 50, 4000},
        {"zoom in", ZoomFreqIn, 50, 4000, 100, 3000},
        {"zoom in", ZoomFreqIn, 100, 3000, 200, 2000},
        {"zoom in, factor 4", ZoomFreqIn, 200, 2000, 300, 1200},
        {"zoom in below 2000", ZoomFreqIn, 300, 1200, 400, 20000},
        {"zoom in from 500", ZoomFreqIn, 500, 20000, 1000, 10000},
        {"zoom in, odd edges", ZoomFreqIn, 12.5f, 7000, 22.5f, 20000},
        {"zoom in, R halves to even", ZoomFreqIn, 40.5f, 20000, 50.5f, 10000},
        {"zoom out", ZoomFreqOut, 20, 20000, 10, 30000},
        {"zoom out", ZoomFreqOut, 300, 1200, 200, 2200},
        {"zoom out below 1000", ZoomFreqOut, 60, 600, 50, 700},
        {"zoom out from 5000", ZoomFreqOut, 600, 5000, 500, 10000},
        {"zoom out from 10000", ZoomFreqOut, 30, 10000, 20, 20000},
    };
    for (const FreqCase& c : cases) {
        SCOPED_TRACE(
            std::string(c.name) + " " + std::to_string(c.low) + ".." + std::to_string(c.high));
        PlotState p = freqRange(c.low, c.high);
        c.step(p);
        // Exact float equality is used: the expected edges, 22.5 and 50.5 included, are exactly
        // representable, and the steps must land on them.
        EXPECT_EQ(p.ViewFreqLow, c.expectedLow);
        EXPECT_EQ(p.ViewFreqHigh, c.expectedHigh);
    }
}

// Only the asserted fields are pinned: a NaN low edge zoomed in still sets the high edge to 20000,
// two FLT_MAX edges zoom out to 500..30000, and a low edge of 0 scrolls left to 10.
TEST(StepRules, AbsurdFrequencyEdgesStepWithoutFailing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float big = std::numeric_limits<float>::max();
    PlotState p = freqRange(nan, big);
    ZoomFreqIn(p);
    EXPECT_EQ(p.ViewFreqHigh, 20000.0f);
    p = freqRange(big, big);
    ZoomFreqOut(p);
    EXPECT_EQ(p.ViewFreqLow, 500.0f);
    EXPECT_EQ(p.ViewFreqHigh, 30000.0f);
    p = freqRange(0, 20000);
    ScrollFreqDown(p);
    EXPECT_EQ(p.ViewFreqLow, 10.0f);
}

} // namespace
