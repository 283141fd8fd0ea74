/*
 * Derives loudspeaker driver parameters from an impedance magnitude curve whose points rise in
 * frequency. FindFreeAirParameters finds the resonance peak with ResonanceIndex and refines fs and
 * Zmax with ParabolaVertex. When Re is not given, it takes Re from FitResonance, a lumped-model
 * fit over fs / 4 to 4 fs. The crossings of sqrt(Re * Zmax) on both sides of the peak then give
 * f1, f2 and from them Qms, Qes and Qts. FindMassParameters combines that free-air result with the
 * resonance under an added mass to get Mms, Cms, Bl and, given a piston area, Vas. Every failure
 * comes back as a message instead of a result.
 */
#include "archive/DriverParameters.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace
{

std::string Ohm(double value)
{
    return FormatNumber(value, 4) + " Ohm";
}

std::string Hz(double value)
{
    return FormatNumber(value, 6) + " Hz";
}

// The index of the resonance: the highest interior local maximum of |Z|
// from which the curve falls on both sides to below sqrt(floor * peak),
// floor being Re or, without it, the lowest |Z| of the band.
std::optional<std::size_t> ResonanceIndex(std::span<const BandPoint> points, double floor)
{
    const std::size_t n = points.size();
    std::vector<double> lowestAfter(n);
    double lowest = INFINITY;
    // Walks backwards so that lowestAfter[i] is the lowest |Z| strictly after i; the last entry
    // stays INFINITY.
    for (std::size_t i = n; i-- > 0;) {
        lowestAfter[i] = lowest;
        lowest = std::min(lowest, points[i].magnitude);
    }
    std::optional<std::size_t> best;
    double lowestBefore = points[0].magnitude;
    // The end points are skipped, so the peak always has a neighbour on each side for
    // ParabolaVertex and the crossings.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double z = points[i].magnitude;
        // On a flat top of equal values, only its last point passes: it is >= the one before and >
        // the one after.
        const bool localMaximum = z >= points[i - 1].magnitude && z > points[i + 1].magnitude;
        // The geometric mean of floor and peak, e.g. floor 6 and z 24 give 12; the curve must dip
        // below 12 both before and after i.
        const double threshold = std::sqrt(floor * z);
        // The strict > keeps the first of equally high peaks.
        if (localMaximum && lowestBefore < threshold && lowestAfter[i] < threshold
            && (!best || z > points[*best].magnitude))
            best = i;
        // Updated after the test, so lowestBefore never includes the point being tested.
        lowestBefore = std::min(lowestBefore, z);
    }
    return best;
}

struct Vertex {
    double x = 0, y = 0;
};

// The vertex of the parabola through three points (x rising, the middle one
// highest), or the middle point where they lie on a line.
Vertex ParabolaVertex(const BandPoint& a, const BandPoint& b, const BandPoint& c)
{
    const double d1 = (b.magnitude - a.magnitude) / (b.frequency - a.frequency);
    const double d2 = (c.magnitude - b.magnitude) / (c.frequency - b.frequency);
    // Second divided difference. E.g. (1, 1), (2, 3), (3, 3): d1 2, d2 0, curvature -1, slope 1,
    // offset 0.5, vertex (2.5, 3.25).
    const double curvature = (d2 - d1) / (c.frequency - a.frequency);
    // The negated test also catches NaN from equal frequencies, falling back to the middle point.
    if (!(curvature < 0))
        return {b.frequency, b.magnitude};
    // y = b + d * (x - xb) + curvature * (x - xb)^2 with d the slope at xb.
    const double slope = d1 + curvature * (b.frequency - a.frequency);
    const double offset = -slope / (2 * curvature);
    // At the vertex, curvature * offset^2 equals -slope * offset / 2, which leaves b + slope *
    // offset / 2.
    return {b.frequency + offset, b.magnitude + slope * offset / 2};
}

// Where |Z| first falls to level walking from the peak by step (-1 or +1),
// interpolated linearly between the two points around the crossing.
std::optional<double> Crossing(
    std::span<const BandPoint> points, std::size_t peak, int step, double level)
{
    // With step -1, i + step at i = 0 wraps to the largest size_t, which fails the bound and ends
    // the walk at the band's start.
    for (std::size_t i = peak; i + step < points.size(); i += step) {
        const BandPoint& near = points[i];
        const BandPoint& far = points[i + step];
        if (far.magnitude <= level) {
            // E.g. near 20, far 10, level 15 gives t = 0.5, half way between the two frequencies.
            const double t = (near.magnitude - level) / (near.magnitude - far.magnitude);
            return near.frequency + t * (far.frequency - near.frequency);
        }
    }
    return std::nullopt;
}

double ModelResponse(double frequency, double fs, double qms)
{
    // x is 0 at fs, where the response is 1; at |x| = 1 it is 0.5.
    const double x = qms * (frequency / fs - fs / frequency);
    return 1.0 / (1.0 + x * x);
}

struct LinearFit {
    double reSquared = 0, peakPart = 0; // |Z|^2 = reSquared + peakPart * ModelResponse
    // INFINITY until solved, so an unsolved fit never wins a comparison.
    double cost = INFINITY;
};

// Least squares of the relative error of |Z|^2 over the points for fs and
// Qms; with re, Re^2 is fixed and only the peak's part solved. The normal
// equations are summed here and solved by Eigen.
LinearFit SolveLinear(
    std::span<const BandPoint> points, double fs, double qms, std::optional<double> re)
{
    // Rows (1 / |Z|^2, model / |Z|^2) against 1.
    Eigen::Matrix2d normal = Eigen::Matrix2d::Zero();
    Eigen::Vector2d right = Eigen::Vector2d::Zero();
    for (const BandPoint& p : points) {
        // Dividing each equation reSquared + peakPart * model = |Z|^2 by |Z|^2 makes its residual
        // relative, with 1 as the target.
        const double weight = 1.0 / (p.magnitude * p.magnitude);
        const Eigen::Vector2d row(weight, ModelResponse(p.frequency, fs, qms) * weight);
        normal += row * row.transpose();
        right += row;
    }
    LinearFit fit;
    if (re) {
        fit.reSquared = *re * *re;
        // With Re^2 fixed, only the second normal equation is solved: normal(0,1) Re^2 +
        // normal(1,1) peakPart = right(1).
        fit.peakPart = (right(1) - normal(0, 1) * fit.reSquared) / normal(1, 1);
    } else {
        // The normal matrix is symmetric, so an LDLT decomposition solves it.
        const Eigen::Vector2d solved = normal.ldlt().solve(right);
        fit.reSquared = solved(0);
        fit.peakPart = solved(1);
    }
    // |A x - 1|^2 = x' A'A x - 2 x' A'1 + n
    const Eigen::Vector2d x(fit.reSquared, fit.peakPart);
    // The expanded sum of squared relative residuals, the value compared across Qms candidates.
    fit.cost = x.dot(normal * x) - 2 * x.dot(right) + static_cast<double>(points.size());
    return fit;
}

// The points from fs / 4 to 4 fs.
std::span<const BandPoint> AroundResonance(std::span<const BandPoint> points, double fs)
{
    // Needs points in rising frequency; the span runs from the first point at or above fs / 4
    // through the last point at or below 4 fs.
    const auto from = std::lower_bound(points.begin(), points.end(), fs / 4,
        [](const BandPoint& p, double f) { return p.frequency < f; });
    const auto to = std::upper_bound(
        from, points.end(), 4 * fs, [](double f, const BandPoint& p) { return f < p.frequency; });
    return {from, to};
}

} // namespace

double LumpedModel::Magnitude(double frequency) const
{
    // Res is the resistance the motional part adds at fs, where x is 0 and |Z| is Re + Res.
    const double res = re * qms / qes;
    const double x = qms * (frequency / fs - fs / frequency);
    // Re + Res (1 - j x) / (1 + x^2)
    const double real = re + res / (1 + x * x);
    const double imaginary = -res * x / (1 + x * x);
    return std::hypot(real, imaginary);
}

std::optional<ResonanceFit> FitResonance(
    std::span<const BandPoint> points, double fs, std::optional<double> re)
{
    const std::span<const BandPoint> around = AroundResonance(points, fs);
    if (around.size() < 4)
        return std::nullopt;
    // Qms from 0.1 to 1000: a scan of its logarithm, then golden sections
    // between the neighbours of the best.
    const auto cost = [&](double logQ) { return SolveLinear(around, fs, std::exp(logQ), re).cost; };
    // The scan covers ln(10000) in 48 steps of about 0.19, a factor of about 1.21 in Qms per step.
    const double low = std::log(0.1), high = std::log(1000.0);
    constexpr int kScan = 48;
    const double step = (high - low) / kScan;
    int bestStep = 0;
    double bestCost = INFINITY;
    for (int k = 0; k <= kScan; ++k)
        if (const double c = cost(low + k * step); c < bestCost) {
            bestCost = c;
            bestStep = k;
        }
    // The bracket is the best scan step's neighbours, clamped to the scanned range.
    double a = low + std::max(bestStep - 1, 0) * step;
    double b = low + std::min(bestStep + 1, kScan) * step;
    const double ratio = (std::sqrt(5.0) - 1) / 2;
    double c = b - ratio * (b - a), d = a + ratio * (b - a);
    double costC = cost(c), costD = cost(d);
    // Each step shrinks the bracket by about 0.618; after 40 steps about 4.4e-9 of its width
    // remains.
    for (int i = 0; i < 40; ++i) {
        if (costC < costD) {
            b = d;
            d = c;
            costD = costC;
            c = b - ratio * (b - a);
            costC = cost(c);
        } else {
            a = c;
            c = d;
            costC = costD;
            d = a + ratio * (b - a);
            costD = cost(d);
        }
    }
    const double qms = std::exp((a + b) / 2);
    const LinearFit fit = SolveLinear(around, fs, qms, re);
    // The negated tests also reject NaN.
    if (!(fit.reSquared > 0) || !(fit.peakPart > 0))
        return std::nullopt;
    double sum = 0;
    for (const BandPoint& p : around) {
        const double model
            = std::sqrt(fit.reSquared + fit.peakPart * ModelResponse(p.frequency, fs, qms));
        const double relative = (p.magnitude - model) / model;
        sum += relative * relative;
    }
    // The deviation is the RMS relative error of |Z| in percent.
    return ResonanceFit {
        std::sqrt(fit.reSquared), qms, 100 * std::sqrt(sum / static_cast<double>(around.size()))};
}

std::variant<FreeAirParameters, std::string> FindFreeAirParameters(
    std::span<const BandPoint> points, std::optional<double> re)
{
    if (points.size() < 5)
        return "too few points for a resonance (" + std::to_string(points.size()) + ")";
    double lowest = INFINITY;
    for (const BandPoint& p : points)
        lowest = std::min(lowest, p.magnitude);
    // Without Re, the lowest |Z| of the band serves as the floor.
    const auto peak = ResonanceIndex(points, re.value_or(lowest));
    if (!peak)
        return "no resonance peak inside its band (" + Hz(points.front().frequency) + " to "
            + Hz(points.back().frequency)
            + "): the impedance rises or falls throughout, or its peak lies at the band's edge";
    const Vertex vertex = ParabolaVertex(points[*peak - 1], points[*peak], points[*peak + 1]);
    FreeAirParameters result;
    result.fs = vertex.x;
    result.zmax = vertex.y;
    const auto fit = FitResonance(points, result.fs, re);
    // With Re given, a failed fit is tolerated and modelDeviation becomes NaN.
    if (!re && !fit)
        return "no lumped resonance fits the curve around " + Hz(result.fs)
            + ": give the measured DC resistance with --re";
    result.reGiven = re.has_value();
    result.re = re ? *re : fit->re;
    result.modelDeviation = fit ? fit->deviation : NAN;
    // Keeps r0 above 1, so Qes stays positive and the crossing level stays below the peak.
    if (!(result.re < result.zmax))
        return "Re " + Ohm(result.re) + " is not below the peak's " + Ohm(result.zmax);
    result.r0 = result.zmax / result.re;
    // E.g. Re 6 and Zmax 24 give level 12 and r0 4; the crossings walk from the peak's index, not
    // from the vertex.
    const double level = std::sqrt(result.re * result.zmax);
    const auto f1 = Crossing(points, *peak, -1, level);
    const auto f2 = Crossing(points, *peak, +1, level);
    if (!f1 || !f2)
        return "the peak at " + Hz(result.fs) + " does not fall to sqrt(Re * Zmax) = " + Ohm(level)
            + (f1 ? " above it" : " below it") + " within the band";
    result.f1 = *f1;
    result.f2 = *f2;
    // E.g. fs 50 Hz, r0 4 and f2 - f1 20 Hz give Qms 5, Qes 5 / 3 and Qts 1.25.
    result.qms = result.fs * std::sqrt(result.r0) / (result.f2 - result.f1);
    result.qes = result.qms / (result.r0 - 1);
    result.qts = result.qms * result.qes / (result.qms + result.qes);
    return result;
}

std::variant<MassParameters, std::string> FindMassParameters(const FreeAirParameters& free,
    double loadedFs, double addedMassKg, std::optional<double> pistonArea)
{
    // The negated test also rejects a NaN loadedFs.
    if (!(loadedFs < free.fs))
        return "the resonance with the added mass (" + Hz(loadedFs)
            + ") is not below the free one (" + Hz(free.fs) + "): an added mass lowers it";
    MassParameters result;
    result.loadedFs = loadedFs;
    const double ratio = free.fs / loadedFs;
    // E.g. fs 50 Hz, loadedFs 40 Hz: ratio 1.25, so a 10 g mass gives Mms 10 / 0.5625, about 17.8
    // g.
    result.mms = addedMassKg / (ratio * ratio - 1);
    const double omega = 2 * std::numbers::pi * free.fs;
    result.cms = 1 / (omega * omega * result.mms);
    result.bl = std::sqrt(omega * result.mms * free.re / free.qes);
    // Without a piston area, vas keeps its default value.
    if (pistonArea)
        result.vas
            = kAirDensity * kSpeedOfSound * kSpeedOfSound * *pistonArea * *pistonArea * result.cms;
    return result;
}
