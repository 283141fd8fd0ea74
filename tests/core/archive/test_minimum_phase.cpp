#include "archive/MinimumPhase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace
{

using Response = std::function<std::complex<double>(std::complex<double> s)>;

// A second-order section s-domain: (a2 s^2 + a1 s + a0) / (s^2 + w0 / q s + w0^2).
std::complex<double> Biquad(
    std::complex<double> s, double w0, double q, std::complex<double> numerator)
{
    return numerator / (s * s + s * w0 / q + w0 * w0);
}

double Omega(double hz)
{
    return 2 * std::numbers::pi * hz;
}

// Butterworth high-pass of second order at 80 Hz times a fourth-order
// Butterworth low-pass at 8 kHz: minimum phase, its phase known exactly.
std::complex<double> TwoWay(std::complex<double> s)
{
    const double hp = Omega(80), lp = Omega(8000);
    return Biquad(s, hp, std::numbers::sqrt2 / 2, s * s) * Biquad(s, lp, 0.5412, lp * lp)
        * Biquad(s, lp, 1.3066, lp * lp);
}

// A single resonance of Q 4 at 1 kHz, 6 dB high: a minimum-phase peaking section.
std::complex<double> Resonance(std::complex<double> s)
{
    const double w0 = Omega(1000);
    return Biquad(s, w0, 4.0, s * s + s * w0 * 2.0 / 4.0 + w0 * w0);
}

// The band values (dB) of a response file of N = 65536 at 48 kHz whose band
// (20 Hz to 20 kHz) holds |H| times gain.
std::vector<BandPoint> PointsOf(const Response& h, double gain = 1)
{
    std::vector<BandPoint> points;
    const double bin = 48000.0 / 65536;
    for (int k = static_cast<int>(std::ceil(20 / bin)); k * bin <= 20000; ++k)
        points.push_back({k * bin, 20 * std::log10(gain * std::abs(h({0, Omega(k * bin)})))});
    return points;
}

// The largest difference in degrees between the computed phase and arg H
// over from ... to Hz.
double WorstError(const Response& h, double from, double to)
{
    const std::vector<BandPoint> points = PointsOf(h);
    const std::vector<double> degrees = MinimumPhaseOfPoints(points, CurveKind::Response);
    double worst = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double f = points[i].frequency;
        if (f < from || f > to)
            continue;
        const double exact = std::arg(h({0, Omega(f)})) * 180 / std::numbers::pi;
        worst = std::max(worst, std::abs(std::remainder(degrees[i] - exact, 360.0)));
    }
    return worst;
}

} // namespace

TEST(MinimumPhase, AnalyticSystemsWithinTwoDegreesOverTheAccurateRange)
{
    // The accurate range the guide states: from twice the band's lower edge
    // to half its upper edge.
    EXPECT_LT(WorstError(TwoWay, 40, 10000), 2.0);
    EXPECT_LT(WorstError(Resonance, 40, 10000), 2.0);
}

TEST(MinimumPhase, ALevelShiftLeavesThePhase)
{
    const auto plain = MinimumPhaseOfPoints(PointsOf(TwoWay), CurveKind::Response);
    const auto louder = MinimumPhaseOfPoints(PointsOf(TwoWay, 100.0), CurveKind::Response);
    ASSERT_EQ(plain.size(), louder.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_NEAR(plain[i], louder[i], 1e-6) << i;
}

TEST(MinimumPhase, ContinuationFollowsTheSlopeAtEachEnd)
{
    // |H| = f^2 from 100 Hz to 1 kHz: continued as f^2 on both sides.
    std::vector<double> frequencies, logs;
    for (double f = 100; f <= 1000; f += 5) {
        frequencies.push_back(f);
        logs.push_back(2 * std::log(f));
    }
    const double centre = 316;
    const int half = 64;
    const std::vector<double> y
        = WarpedLogMagnitude(frequencies, logs, centre, half, CurveKind::Response);
    ASSERT_EQ(y.size(), 65u);
    for (int k = 1; k < half; ++k) {
        const double f = centre * std::tan(std::numbers::pi * k / (2.0 * half));
        EXPECT_NEAR(y[k], 2 * std::log(f), f > 100 && f < 1000 ? 1e-3 : 1e-9) << k;
    }
    EXPECT_EQ(y[0], y[1]);
    EXPECT_EQ(y[half], y[half - 1]);
}

TEST(MinimumPhase, AnImpedancePeakHasThePhaseOfItsResonance)
{
    // A driver's impedance Re + Res / (1 + j Q (f / fs - fs / f)) is minimum
    // phase: its phase crosses 0 at fs, +45 degrees below the peak.
    std::vector<BandPoint> points;
    const auto z
        = [](double f) { return 6.0 + 30.0 / std::complex<double>(1, 4 * (f / 40 - 40 / f)); };
    for (double f = 5; f <= 2000; f += 0.25)
        points.push_back({f, std::abs(z(f))});
    const std::vector<double> degrees = MinimumPhaseOfPoints(points, CurveKind::Impedance);
    double worst = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].frequency >= 10 && points[i].frequency <= 1000)
            worst = std::max(worst,
                std::abs(degrees[i] - std::arg(z(points[i].frequency)) * 180 / std::numbers::pi));
    EXPECT_LT(worst, 2.0);
}
