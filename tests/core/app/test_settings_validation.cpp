/*
 * Tests the checks on a settings record: DamagedSettingsFields lists the viewer fields that would
 * make drawing fault, RepairDamagedSettings gives those fields fresh values or empty directories
 * and returns the same names, and SessionLevelFactor picks the level factor for drawing. Records
 * start either fresh from WriteFreshSettings or as seeded random bytes. They are then compared
 * byte for byte, so any change outside the replaced fields shows. Further tests find the scales
 * the zoom buttons reach by search and check that the reachable-scale rule accepts exactly those.
 * They also bisect the largest kept top and base and draw the empty plot with them, and check the
 * text of the repair box.
 */
#include "app/SettingsValidation.h"

#include "curves/CurveSlot.h"
#include "curves/CurveTrace.h"
#include "plot/PlotState.h"
#include "plot/StepRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace
{

using Names = std::vector<std::string>;

SettingsRecord freshRecord()
{
    // The braces value-initialise the record before the fresh values are written, so later byte
    // comparisons against it see defined contents.
    SettingsRecord r {};
    WriteFreshSettings(r);
    return r;
}

// A record whose 6808 bytes are random, as a damaged file unscrambles.
SettingsRecord randomRecord(unsigned seed)
{
    // A seeded generator gives the same record for a seed on every run, so a failure traced by its
    // seed can be repeated; the cast keeps only the low 8 bits of each 32-bit draw.
    std::mt19937 random(seed);
    SettingsRecord r;
    auto* bytes = reinterpret_cast<unsigned char*>(&r);
    for (std::size_t i = 0; i < kSettingsSize; ++i)
        bytes[i] = static_cast<unsigned char>(random());
    return r;
}

// Each case changes a fresh record; the damaged names must match exactly, repair must return the
// same list, and the repaired record must differ from the changed one only in those fields.
TEST(SettingsValidation, OnlyValuesThatFaultAreReplaced)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(SettingsRecord&)> change;
        Names damaged;
    };
    // Each case holds a label, the change, and the names in the order the functions are expected
    // to return them.
    const std::vector<Case> cases {
        {"fresh", [](SettingsRecord&) {}, {}},
        // Kept as stored: values the buttons cannot reach but every drawing
        // works with.
        {"range 15 (stepped to 5 or 25, no level labels)",
            [](SettingsRecord& r) { r.LevelRange = 15; }, {}},
        {"range 25", [](SettingsRecord& r) { r.LevelRange = 25; }, {}},
        {"range -60 (an upside-down axis)", [](SettingsRecord& r) { r.LevelRange = -60; }, {}},
        {"top 170", [](SettingsRecord& r) { r.LevelTop = 170; }, {}},
        {"top -5000", [](SettingsRecord& r) { r.LevelTop = -5000; }, {}},
        {"step 25", [](SettingsRecord& r) { r.ImpedanceStep = 25; }, {}},
        {"step -50", [](SettingsRecord& r) { r.ImpedanceStep = -50; }, {}},
        {"base 25", [](SettingsRecord& r) { r.ImpedanceBase = 25; }, {}},
        {"base -2", [](SettingsRecord& r) { r.ImpedanceBase = -2; }, {}},
        {"resistor 0 (the entry box takes it as its preset)",
            [](SettingsRecord& r) { r.SerialResistor = 0; }, {}},
        {"resistor 50", [](SettingsRecord& r) { r.SerialResistor = 50; }, {}},
        {"resistor -150", [](SettingsRecord& r) { r.SerialResistor = -150; }, {}},
        {"voltage 0 with the unit dBSPL/V (not used)",
            [](SettingsRecord& r) {
                r.ResponseUnit.assign("dBSPL/V");
                r.ReferenceVoltage = 0;
            },
            {}},
        {"voltage NaN with the unit dBPa/V",
            [=](SettingsRecord& r) {
                r.ResponseUnit.assign("dBPa/V");
                r.ReferenceVoltage = nan;
            },
            {}},
        {"voltage 1e-30", [](SettingsRecord& r) { r.ReferenceVoltage = 1e-30f; }, {}},
        {"unit without an end in its field", [](SettingsRecord& r) { r.ResponseUnit.length = 15; },
            {}},
        {"measuring-edition parameters are not the viewer's",
            [](SettingsRecord& r) {
                r.DelayCorrection.length = 200;
                r.WaterfallLowHz = -5;
                r.DewrapStartHz = -1;
                r.SmoothingMode = 99;
                r.BoardAddress = 7;
            },
            {}},
        // Replaced: values every drawing faults on.
        {"range 0", [](SettingsRecord& r) { r.LevelRange = 0; }, {"LevelRange"}},
        {"step 0", [](SettingsRecord& r) { r.ImpedanceStep = 0; }, {"ImpedanceStep"}},
        {"top 2e9 (rows beyond 32 bits)", [](SettingsRecord& r) { r.LevelTop = 2000000000; },
            {"LevelTop"}},
        {"top 1e6 with range 5",
            [](SettingsRecord& r) {
                // The top is judged with the range: 1000000 faults with range 5, while -5000 with
                // the fresh range is kept.
                r.LevelRange = 5;
                r.LevelTop = 1000000;
            },
            {"LevelTop"}},
        {"base 2e9", [](SettingsRecord& r) { r.ImpedanceBase = 2000000000; }, {"ImpedanceBase"}},
        {"resistor NaN", [=](SettingsRecord& r) { r.SerialResistor = nan; }, {"SerialResistor"}},
        {"resistor -inf", [=](SettingsRecord& r) { r.SerialResistor = -inf; }, {"SerialResistor"}},
        {"resistor 1e30 (an empty curve's rows beyond 32 bits)",
            [](SettingsRecord& r) { r.SerialResistor = 1e30f; }, {"SerialResistor"}},
        {"voltage 0", [](SettingsRecord& r) { r.ReferenceVoltage = 0; }, {"ReferenceVoltage"}},
        {"voltage -1", [](SettingsRecord& r) { r.ReferenceVoltage = -1; }, {"ReferenceVoltage"}},
        {"voltage inf", [=](SettingsRecord& r) { r.ReferenceVoltage = inf; }, {"ReferenceVoltage"}},
        {"voltage 3e38 (factor beyond a single)",
            [](SettingsRecord& r) { r.ReferenceVoltage = 3e38f; }, {"ReferenceVoltage"}},
        {"curve directory with a zero byte",
            [](SettingsRecord& r) { r.CurveDirectory.assign(std::string("/a\0b/", 5)); },
            {"CurveDirectory"}},
        {"bitmap directory with a zero byte",
            [](SettingsRecord& r) { r.BmpDirectory.assign(std::string("\0", 1)); },
            {"BmpDirectory"}},
        {"several at once, in record order",
            [=](SettingsRecord& r) {
                // The changes are made in another order than the expected names, so the order
                // comes from the functions, not from the changes; LevelTop 170 is kept.
                r.SerialResistor = nan;
                r.LevelRange = 0;
                r.CurveDirectory.assign(std::string("\0", 1));
                r.ImpedanceStep = 0;
                r.LevelTop = 170;
            },
            {"CurveDirectory", "ImpedanceStep", "LevelRange", "SerialResistor"}},
    };
    // The fresh record supplies the replacement values for building the expected record.
    const SettingsRecord fresh = freshRecord();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SettingsRecord r = freshRecord();
        c.change(r);
        EXPECT_EQ(DamagedSettingsFields(r), c.damaged);
        // The repair works on a copy so that r stays the damaged input from which the expected
        // record is built.
        SettingsRecord repaired = r;
        EXPECT_EQ(RepairDamagedSettings(repaired), c.damaged);
        const Names left = DamagedSettingsFields(repaired);
        // ReferenceVoltage is reported but left as stored, since the expected record has no branch
        // for it, so it alone may still be listed after the repair.
        EXPECT_TRUE(left.empty() || left == Names {"ReferenceVoltage"});
        // Everything but the replaced viewer fields is kept byte for byte.
        SettingsRecord expected = r;
        // Only named fields are replaced; directories become empty strings rather than fresh
        // values.
        for (const std::string& name : c.damaged) {
            if (name == "LevelRange")
                expected.LevelRange = fresh.LevelRange;
            if (name == "LevelTop")
                expected.LevelTop = fresh.LevelTop;
            if (name == "ImpedanceStep")
                expected.ImpedanceStep = fresh.ImpedanceStep;
            if (name == "ImpedanceBase")
                expected.ImpedanceBase = fresh.ImpedanceBase;
            if (name == "SerialResistor")
                expected.SerialResistor = fresh.SerialResistor;
            if (name == "CurveDirectory")
                expected.CurveDirectory.assign("");
            if (name == "BmpDirectory")
                expected.BmpDirectory.assign("");
        }
        // Comparing raw bytes means the repair must leave a directory field exactly as assign("")
        // does, including the bytes past its end.
        EXPECT_EQ(std::memcmp(&repaired, &expected, kSettingsSize), 0);
    }
}

// The measuring edition's reference voltage stays in the record; the session
// draws with the level factor of the fresh voltage when it gives none.
TEST(SettingsValidation, SessionLevelFactorFallsBackWithoutChangingTheVoltage)
{
    // A unit string, the stored voltage, and the level factor expected for them.
    struct Case {
        const char* unit;
        float voltage;
        float factor;
    };
    // With "dBSPL/W/m" the factor is 50000 times the voltage, so 1.0 gives 50000; 0, -1 and NaN
    // fall back to 2.83, giving 50000 × 2.83 worked in double and rounded to float. Other units
    // give 1, and the match is case-sensitive: "dbspl/w/m" gives 1.
    const std::vector<Case> cases {
        {"dBSPL/W/m", 2.83f, float(50000.0 * 2.83f)},
        {"dBSPL/W/m", 1.0f, 50000.0f},
        {"dBSPL/W/m", 0.0f, float(50000.0 * 2.83f)},
        {"dBSPL/W/m", -1.0f, float(50000.0 * 2.83f)},
        {"dBSPL/W/m", std::numeric_limits<float>::quiet_NaN(), float(50000.0 * 2.83f)},
        {"dBSPL/V", 0.0f, 1.0f},
        {"dbspl/w/m", 2.83f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.voltage));
        SettingsRecord r = freshRecord();
        r.ResponseUnit.assign(c.unit);
        r.ReferenceVoltage = c.voltage;
        // The float comparison is exact, so the factor must round the same way as the expected
        // value.
        EXPECT_EQ(SessionLevelFactor(r), c.factor);
        const SettingsRecord before = r;
        RepairDamagedSettings(r);
        // Raw bytes are compared instead of using ==, because NaN never equals itself; the stored
        // bits must stay as they were.
        EXPECT_EQ(std::memcmp(&r.ReferenceVoltage, &before.ReferenceVoltage, sizeof(float)), 0);
    }
}

// Byte ranges of the fields the validation may change.
std::vector<std::pair<std::size_t, std::size_t>> checkedFieldBytes()
{
    // Each directory spans 256 bytes; the 8 bytes from ImpedanceStep and from LevelRange each
    // cover two 32-bit fields, so they include the field laid out right after each.
    // ReferenceVoltage is absent because the repair never changes it.
    return {{offsetof(SettingsRecord, BmpDirectory), 256},
        {offsetof(SettingsRecord, CurveDirectory), 256},
        {offsetof(SettingsRecord, ImpedanceStep), 8}, {offsetof(SettingsRecord, LevelRange), 8},
        {offsetof(SettingsRecord, SerialResistor), 4}};
}

// Over 50 random records: no byte outside the checked ranges may change, and each field is fresh
// exactly when its name was returned.
TEST(SettingsValidation, RepairGivesFreshValuesAndKeepsEveryOtherByte)
{
    const SettingsRecord fresh = freshRecord();
    for (unsigned seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        const SettingsRecord before = randomRecord(seed);
        SettingsRecord r = before;
        const Names names = RepairDamagedSettings(r);
        const Names left = DamagedSettingsFields(r);
        EXPECT_TRUE(left.empty() || left == Names {"ReferenceVoltage"});

        // One flag per record byte marks where the repair may write.
        std::vector<bool> mayChange(kSettingsSize, false);
        for (auto [offset, size] : checkedFieldBytes())
            std::fill_n(mayChange.begin() + std::ptrdiff_t(offset), size, true);
        const auto* a = reinterpret_cast<const unsigned char*>(&before);
        const auto* b = reinterpret_cast<const unsigned char*>(&r);
        for (std::size_t i = 0; i < kSettingsSize; ++i)
            if (!mayChange[i]) {
                // ASSERT stops at the first differing byte instead of reporting thousands.
                ASSERT_EQ(a[i], b[i]) << "byte " << i;
            }

        const std::set<std::string> named(names.begin(), names.end());
        EXPECT_EQ(
            r.LevelRange, named.contains("LevelRange") ? fresh.LevelRange : before.LevelRange);
        EXPECT_EQ(r.LevelTop, named.contains("LevelTop") ? fresh.LevelTop : before.LevelTop);
        EXPECT_EQ(r.CurveDirectory.str(),
            named.contains("CurveDirectory") ? "" : before.CurveDirectory.str());
    }
}

// Every (range, top) and (step, base) the zoom buttons reach from the fresh
// values, found by trying every button in every state reached.
template <class State, class Step>
std::set<State> reachable(State start, const std::vector<Step>& buttons)
{
    // Depth-first search with a stack; the set drops states already seen, so the loop ends once no
    // button leads to a new state, which needs the buttons to stay within a finite set.
    std::set<State> seen {start};
    std::vector<State> open {start};
    while (!open.empty()) {
        const State s = open.back();
        open.pop_back();
        for (const Step& press : buttons) {
            const State next = press(s);
            if (seen.insert(next).second)
                open.push_back(next);
        }
    }
    return seen;
}

using Pair = std::pair<int32_t, int32_t>;
using Press = std::function<Pair(Pair)>;

// Turns a rule into a step on (range, top); the impedance pair is held at 50, 0 and not read back.
Press levelButton(void (*rule)(AxisScales&))
{
    return [rule](Pair p) {
        AxisScales s {p.first, p.second, 50, 0};
        rule(s);
        return Pair {s.LevelRange, s.LevelTop};
    };
}

// Turns a rule into a step on (step, base); the level pair is held at 60, 100 and not read back.
Press impedanceButton(void (*rule)(AxisScales&))
{
    return [rule](Pair p) {
        AxisScales s {60, 100, p.first, p.second};
        rule(s);
        return Pair {s.ImpedanceStep, s.ImpedanceBase};
    };
}

// The values of one field the reachable-scale rule accepts, over a window
// around the reachable ones, the other fields being fresh.
std::set<int32_t> acceptedValues(
    int32_t SettingsRecord::*field, const char* name, int32_t from, int32_t to)
{
    // One fresh record is reused: each value overwrites the field through the member pointer, and
    // v is kept when UnreachableScaleFields does not name the field.
    std::set<int32_t> accepted;
    SettingsRecord r = freshRecord();
    for (int32_t v = from; v <= to; ++v) {
        r.*field = v;
        const Names damaged = UnreachableScaleFields(ScalesOf(r));
        if (std::find(damaged.begin(), damaged.end(), name) == damaged.end())
            accepted.insert(v);
    }
    return accepted;
}

template <class Project> std::set<int32_t> project(const std::set<Pair>& pairs, Project part)
{
    std::set<int32_t> values;
    for (const Pair& p : pairs)
        values.insert(part(p));
    return values;
}

// Starts from the fresh range 60 and top 100 and presses both shifts and both range buttons in
// every state reached.
TEST(ReachableScales, LevelScaleAcceptsExactlyWhatTheButtonsReach)
{
    const std::set<Pair> states = reachable(Pair {60, 100},
        std::vector<Press> {levelButton([](AxisScales& s) { ShiftLevelTop(s, true); }),
            levelButton([](AxisScales& s) { ShiftLevelTop(s, false); }),
            levelButton(FinerLevelRange), levelButton(CoarserLevelRange)});
    const std::set<int32_t> ranges = project(states, [](Pair p) { return p.first; });
    const std::set<int32_t> tops = project(states, [](Pair p) { return p.second; });
    // If the states form a full grid of ranges by tops, each field can be judged alone, which is
    // how acceptedValues tests them.
    EXPECT_EQ(states.size(), ranges.size() * tops.size()) << "every range with every top";
    // Within each window, the accepted values must be exactly the reached ones, no more and no
    // fewer.
    EXPECT_EQ(acceptedValues(&SettingsRecord::LevelRange, "LevelRange", -10, 300), ranges);
    EXPECT_EQ(acceptedValues(&SettingsRecord::LevelTop, "LevelTop", -400, 400), tops);
}

TEST(ReachableScales, ImpedanceScaleAcceptsExactlyWhatTheButtonsReach)
{
    // Starts from the fresh step 50 and base 0 with the four impedance buttons.
    const std::set<Pair> states = reachable(Pair {50, 0},
        std::vector<Press> {impedanceButton(ImpedanceUp), impedanceButton(ImpedanceDown),
            impedanceButton(FinerImpedanceStep), impedanceButton(CoarserImpedanceStep)});
    const std::set<int32_t> steps = project(states, [](Pair p) { return p.first; });
    const std::set<int32_t> bases = project(states, [](Pair p) { return p.second; });
    EXPECT_EQ(states.size(), steps.size() * bases.size()) << "every step with every base";
    EXPECT_EQ(acceptedValues(&SettingsRecord::ImpedanceStep, "ImpedanceStep", -10, 3000), steps);
    EXPECT_EQ(acceptedValues(&SettingsRecord::ImpedanceBase, "ImpedanceBase", -100, 40000), bases);
}

// Start-up draws the empty plot without a guard of its own: after the repair
// no configuration can make it fault.
TEST(SettingsValidation, EmptyPlotOfARepairedRecordDrawsWithoutFault)
{
    // An empty curve: every point holds EmptyCurveValue.
    const std::vector<float> empty(kCurveCapacity, EmptyCurveValue);
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        SettingsRecord r = randomRecord(seed);
        RepairDamagedSettings(r);
        const CurveHeader header {SessionLevelFactor(r), 48000, 4096, 20000.0f, 20.0f};
        const AxisScales scales {r.LevelRange, r.LevelTop, r.ImpedanceStep, r.ImpedanceBase};
        // An ordinary frame and one of 32767 by 32767, the largest signed 16-bit size.
        for (const TraceFrame frame :
            {TraceFrame {492, 290, 20.0f, 20000.0f}, TraceFrame {32767, 32767, 20.0f, 20000.0f}}) {
            EXPECT_FALSE(ComputeResponseTrace(header, empty.data(), frame, scales).fault);
            EXPECT_FALSE(
                ComputeImpedanceTrace(header, empty.data(), frame, scales, r.SerialResistor).fault);
        }
    }
}

// The largest value of a field that is kept, found by bisection from a kept
// start value.
int32_t largestKept(SettingsRecord r, int32_t SettingsRecord::*field, int32_t from)
{
    // kept always holds a kept value and replaced a replaced one, or one past the int32 maximum;
    // 64-bit arithmetic keeps the sum in middle from overflowing. The start must be kept, and the
    // rest of the record undamaged, since the whole record is checked.
    int64_t kept = from;
    int64_t replaced = std::numeric_limits<int32_t>::max() + int64_t {1};
    while (replaced - kept > 1) {
        // From 0 the first middle is 2^30; each step halves the gap, so about 31 checks suffice.
        const int64_t middle = (kept + replaced) / 2;
        r.*field = static_cast<int32_t>(middle);
        (DamagedSettingsFields(r).empty() ? kept : replaced) = middle;
    }
    return static_cast<int32_t>(kept);
}

// The edge of what is kept still draws: the empty plot at the tallest picture
// with the largest top or base kept for several ranges and steps.
TEST(SettingsValidation, LargestKeptScalesDrawWithoutFault)
{
    const std::vector<float> empty(kCurveCapacity, EmptyCurveValue);
    const TraceFrame tallest {32767, 32767, 20.0f, 20000.0f};
    // Spans cover negative, small, huge and maximal ranges and steps, each used for both axes.
    for (const int32_t span : {1, -1, 5, 120, 100000, std::numeric_limits<int32_t>::max()}) {
        SCOPED_TRACE(span);
        SettingsRecord r = freshRecord();
        r.LevelRange = span;
        r.ImpedanceStep = span;
        // The top is bisected with the base still fresh, then the base with that top kept, so each
        // search starts from an undamaged record.
        r.LevelTop = largestKept(r, &SettingsRecord::LevelTop, 0);
        r.ImpedanceBase = largestKept(r, &SettingsRecord::ImpedanceBase, 0);
        const CurveHeader header {SessionLevelFactor(r), 48000, 4096, 20000.0f, 20.0f};
        EXPECT_FALSE(ComputeResponseTrace(header, empty.data(), tallest, ScalesOf(r)).fault);
        EXPECT_FALSE(
            ComputeImpedanceTrace(header, empty.data(), tallest, ScalesOf(r), r.SerialResistor)
                .fault);
    }
}

// Five names make six lines: "Error" first, the names three to a line joined by commas, and the
// last line ending with a period.
TEST(SettingsValidation, BoxNamesTheFieldsThreeToALine)
{
    const Names lines = RepairedSettingsBoxLines(
        {"CurveDirectory", "ImpedanceStep", "LevelRange", "LevelTop", "SerialResistor"});
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "Error");
    EXPECT_EQ(lines[2], "CurveDirectory, ImpedanceStep, LevelRange,");
    EXPECT_EQ(lines[3], "LevelTop, SerialResistor.");
    // A single name stands alone on its line with a period.
    EXPECT_EQ(RepairedSettingsBoxLines({"LevelTop"})[2], "LevelTop.");
}

} // namespace
