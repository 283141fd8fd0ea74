/*
 * Checks the fitting of small-signal driver parameters from impedance magnitudes. Synthetic curves
 * from a LumpedModel or from a physical free-air Driver are sampled at the bins of a 65536-point
 * transform at 48 kHz and handed to FindFreeAirParameters, which returns parameters or a reason in
 * words. FindMassParameters then takes that result and the resonance found with an added mass to
 * give Mms, Cms, Bl and, with a cone area, Vas.
 */
#include "archive/DriverParameters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{

// A driver in free air as its electrical impedance: Re + j w Le in series
// with the motional impedance Bl^2 / (Rms + j w Mms + 1 / (j w Cms)).
struct Driver {
    double re = 6.0; // Ohm
    double le = 0.0; // H
    double bl = 7.0; // T m
    double mms = 0.020; // kg
    double cms = 0.0008; // m/N
    double rms = 1.5; // kg/s

    // With the defaults 1 / sqrt(Mms * Cms) is 250 rad/s, so fs is about 39.8 Hz, Qms = 250 *
    // 0.020 / 1.5 = 3.33 and Qes = 250 * 0.020 * 6 / 49 = 0.61.
    double fs() const { return 1 / (2 * std::numbers::pi * std::sqrt(mms * cms)); }
    double qms() const { return 2 * std::numbers::pi * fs() * mms / rms; }
    double qes() const { return 2 * std::numbers::pi * fs() * mms * re / (bl * bl); }
    double impedance(double f) const
    {
        const std::complex<double> jw(0, 2 * std::numbers::pi * f);
        return std::abs(re + jw * le + bl * bl / (rms + jw * mms + 1.0 / (jw * cms)));
    }
};

// |Z| at the bins k * 48000 / 65536 Hz from 10 Hz to 2 kHz, as an OHM file
// of a 65536-point transform holds them.
template <typename Z> std::vector<BandPoint> BinsOf(Z impedance, double from = 10, double to = 2000)
{
    // Bins are about 0.732 Hz apart; from 10 Hz the first is k = 14 and the last below 2000 Hz is
    // k = 2730, so 2717 points.
    const double bin = 48000.0 / 65536;
    std::vector<BandPoint> points;
    for (int k = static_cast<int>(std::ceil(from / bin)); k * bin <= to; ++k)
        points.push_back({k * bin, impedance(k * bin)});
    return points;
}

// A refusal is recorded as a failure, and std::get then throws bad_variant_access, which ends the
// test.
FreeAirParameters Found(const std::vector<BandPoint>& points, std::optional<double> re)
{
    const auto found = FindFreeAirParameters(points, re);
    if (const auto* why = std::get_if<std::string>(&found))
        ADD_FAILURE() << *why;
    return std::get<FreeAirParameters>(found);
}

void ExpectWithin(double value, double expected, double fraction, const char* what)
{
    // The allowed error is a fraction of the expected value's size.
    EXPECT_NEAR(value, expected, std::abs(expected) * fraction) << what;
}

} // namespace

TEST(DriverParameters, LumpedModelGivesItsParametersBackWithAndWithoutRe)
{
    const LumpedModel models[] = {
        {6.0, 40.0, 5.0, 0.4},
        {3.2, 28.0, 2.5, 0.3},
        {7.5, 95.0, 9.0, 0.9},
        {5.6, 350.0, 3.0, 1.2},
    };
    // Bins span 5 Hz to ten times fs, putting the resonance well inside, and each model is fitted
    // once with Re given and once with it estimated.
    for (const LumpedModel& m : models) {
        const auto points = BinsOf([&m](double f) { return m.Magnitude(f); }, 5, 10 * m.fs);
        for (const std::optional<double> re :
            {std::optional<double>(m.re), std::optional<double>()}) {
            SCOPED_TRACE(
                testing::Message() << "fs " << m.fs << (re ? " with Re" : " estimating Re"));
            const FreeAirParameters p = Found(points, re);
            EXPECT_EQ(p.reGiven, re.has_value());
            ExpectWithin(p.fs, m.fs, 0.005, "fs");
            ExpectWithin(p.re, m.re, 0.01, "Re");
            ExpectWithin(p.qms, m.qms, 0.01, "Qms");
            ExpectWithin(p.qes, m.qes, 0.01, "Qes");
            // Qts is Qms and Qes in parallel, and Zmax is the impedance at resonance, Re * (1 +
            // Qms / Qes).
            const double qts = m.qms * m.qes / (m.qms + m.qes);
            ExpectWithin(p.qts, qts, 0.01, "Qts");
            ExpectWithin(p.zmax, m.re * (1 + m.qms / m.qes), 0.01, "Zmax");
            EXPECT_LT(p.modelDeviation, 0.1);
        }
    }
}

TEST(DriverParameters, PhysicalDriverAndAddedMassGiveMmsCmsBl)
{
    Driver driver;
    const auto free = Found(BinsOf([&](double f) { return driver.impedance(f); }), std::nullopt);
    ExpectWithin(free.fs, driver.fs(), 0.005, "fs");
    ExpectWithin(free.qms, driver.qms(), 0.01, "Qms");
    ExpectWithin(free.qes, driver.qes(), 0.01, "Qes");

    // Ten grams on 20 g of moving mass lowers fs by the factor sqrt(0.020 / 0.030); that shift and
    // the added mass are what FindMassParameters receives.
    const double added = 0.010; // kg
    Driver loaded = driver;
    loaded.mms += added;
    const auto withMass
        = Found(BinsOf([&](double f) { return loaded.impedance(f); }), std::nullopt);
    const double sd = 0.0220; // m^2
    const auto mass = FindMassParameters(free, withMass.fs, added, sd);
    ASSERT_TRUE(std::holds_alternative<MassParameters>(mass)) << std::get<std::string>(mass);
    const MassParameters& m = std::get<MassParameters>(mass);
    ExpectWithin(m.mms, driver.mms, 0.02, "Mms");
    ExpectWithin(m.cms, driver.cms, 0.02, "Cms");
    ExpectWithin(m.bl, driver.bl, 0.02, "Bl");
    // Vas is expected as density times the speed of sound squared times Sd squared times Cms.
    ExpectWithin(
        *m.vas, kAirDensity * kSpeedOfSound * kSpeedOfSound * sd * sd * driver.cms, 0.02, "Vas");
}

TEST(DriverParameters, VoiceCoilInductanceShowsInTheModelDeviation)
{
    // What 0.5 mH cost, as the guide states it: with Re estimated, Re and Qts
    // come out about 3 % low; with Re given, Qts within 1 %; fs stays.
    Driver driver;
    driver.le = 0.0005; // H
    const auto points = BinsOf([&](double f) { return driver.impedance(f); });
    const double qts = driver.qms() * driver.qes() / (driver.qms() + driver.qes());
    const auto estimated = Found(points, std::nullopt);
    ExpectWithin(estimated.fs, driver.fs(), 0.005, "fs");
    ExpectWithin(estimated.re, driver.re, 0.04, "Re");
    ExpectWithin(estimated.qts, qts, 0.04, "Qts");
    // The inductance pulls the curve off the lumped model, seen in a model deviation above 0.5
    // with Re estimated and above 1.0 with Re given.
    EXPECT_GT(estimated.modelDeviation, 0.5);
    const auto given = Found(points, driver.re);
    ExpectWithin(given.qts, qts, 0.01, "Qts with Re");
    EXPECT_GT(given.modelDeviation, 1.0);
}

TEST(DriverParameters, CurvesWithoutAResonanceAreRefusedInWords)
{
    const LumpedModel m {6.0, 40.0, 5.0, 0.4};
    const struct {
        const char* name;
        std::vector<BandPoint> points;
        std::string words;
    } cases[] = {
        {"rising throughout", BinsOf([](double f) { return 6 + f / 100; }), "no resonance peak"},
        {"falling throughout", BinsOf([](double f) { return 6 + 1000 / f; }), "no resonance peak"},
        {"peak at the band's lower edge", BinsOf([&](double f) { return m.Magnitude(f); }, 40, 400),
            "no resonance peak"},
        {"peak at the band's upper edge", BinsOf([&](double f) { return m.Magnitude(f); }, 5, 40),
            "no resonance peak"},
        {"too few points", {{10, 6}, {20, 7}, {30, 6}}, "too few points"},
    };
    // Each curve must be refused, with the expected words inside the reason.
    for (const auto& c : cases) {
        const auto found = FindFreeAirParameters(c.points, std::nullopt);
        ASSERT_TRUE(std::holds_alternative<std::string>(found)) << c.name;
        EXPECT_NE(std::get<std::string>(found).find(c.words), std::string::npos)
            << c.name << ": " << std::get<std::string>(found);
    }
    const auto points = BinsOf([&](double f) { return m.Magnitude(f); });
    const auto highRe = FindFreeAirParameters(points, 100.0);
    ASSERT_TRUE(std::holds_alternative<std::string>(highRe));
    const FreeAirParameters free = Found(points, m.re);
    // An added mass cannot raise the resonance, so a loaded fs 10 % above the free one is refused.
    const auto above = FindMassParameters(free, free.fs * 1.1, 0.01, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<std::string>(above));
    EXPECT_NE(std::get<std::string>(above).find("is not below the free one"), std::string::npos);
}
