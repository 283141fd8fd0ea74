#include "archive/MinimumPhase.h"

#include <kissfft/kissfft.hh>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>

namespace
{

// Points of the warped grid from 0 to pi: fine enough that the band's edges
// of a 20 Hz to 20 kHz curve lie 0.3 % of their frequency apart.
constexpr int kWarpedHalf = 16384;

// Steeper continuations than 72 dB per octave (12 nepers per unit of ln f)
// are held at it: such a slope at a band's edge is noise, and the
// continuation over decades would swamp the cepstrum. A passive impedance
// has a phase within +-90 degrees, so its magnitude neither rises nor falls
// faster than 6 dB per octave far from its resonances.
constexpr double kSteepestSlope = 12.0;
constexpr double kSteepestImpedanceSlope = 1.0;

// The slope of the least-squares line of logMagnitudes over ln f for the
// points from ... to - 1.
double LogLogSlope(std::span<const double> frequencies, std::span<const double> logMagnitudes,
    std::size_t from, std::size_t to, double steepest)
{
    double sumU = 0, sumY = 0, sumUU = 0, sumUY = 0;
    const double count = static_cast<double>(to - from);
    for (std::size_t i = from; i < to; ++i) {
        const double u = std::log(frequencies[i]);
        sumU += u;
        sumY += logMagnitudes[i];
        sumUU += u * u;
        sumUY += u * logMagnitudes[i];
    }
    const double spread = count * sumUU - sumU * sumU;
    if (!(spread > 0))
        return 0;
    return std::clamp((count * sumUY - sumU * sumY) / spread, -steepest, steepest);
}

// A forward transform of 2 n real values, kept for the next curve.
const kissfft<double>& RealTransform(std::size_t n)
{
    thread_local std::unique_ptr<kissfft<double>> transform;
    thread_local std::size_t length = 0;
    if (!transform || length != n) {
        transform = std::make_unique<kissfft<double>>(n, false);
        length = n;
    }
    return *transform;
}

// tan(w / 2) at the points w = pi k / half of the warped grid, k = 0 ...
// half - 1, kept for the next curve.
const std::vector<double>& HalfAngleTangents(int half)
{
    thread_local std::vector<double> tangents;
    if (tangents.size() != static_cast<std::size_t>(half)) {
        tangents.resize(static_cast<std::size_t>(half));
        for (int k = 0; k < half; ++k)
            tangents[static_cast<std::size_t>(k)] = std::tan(std::numbers::pi * k / (2.0 * half));
    }
    return tangents;
}

double NaturalLog(const BandPoint& p, CurveKind kind)
{
    return kind == CurveKind::Response ? p.magnitude * std::numbers::ln10 / 20
                                       : std::log(p.magnitude);
}

} // namespace

std::vector<double> WarpedLogMagnitude(std::span<const double> frequencies,
    std::span<const double> logMagnitudes, double centre, int half, CurveKind kind)
{
    const double steepest = kind == CurveKind::Impedance ? kSteepestImpedanceSlope : kSteepestSlope;
    const std::size_t n = frequencies.size();
    const double first = frequencies.front(), last = frequencies.back();
    // A third of an octave, and at least three points, at each end.
    std::size_t lowEnd = 1;
    while (lowEnd < n && (lowEnd < 3 || frequencies[lowEnd] <= first * std::cbrt(2.0)))
        ++lowEnd;
    std::size_t highBegin = n - 1;
    while (
        highBegin > 0 && (n - highBegin < 3 || frequencies[highBegin - 1] >= last / std::cbrt(2.0)))
        --highBegin;
    const double lowSlope = LogLogSlope(frequencies, logMagnitudes, 0, lowEnd, steepest);
    const double highSlope = LogLogSlope(frequencies, logMagnitudes, highBegin, n, steepest);

    std::vector<double> y(static_cast<std::size_t>(half) + 1);
    const std::vector<double>& tangents = HalfAngleTangents(half);
    std::size_t j = 0;
    for (int k = 1; k < half; ++k) {
        const double f = centre * tangents[static_cast<std::size_t>(k)];
        double& value = y[static_cast<std::size_t>(k)];
        if (f <= first) {
            value = logMagnitudes.front() + lowSlope * std::log(f / first);
        } else if (f >= last) {
            value = logMagnitudes.back() + highSlope * std::log(f / last);
        } else {
            while (frequencies[j + 1] < f)
                ++j;
            const double t = (f - frequencies[j]) / (frequencies[j + 1] - frequencies[j]);
            value = logMagnitudes[j] + t * (logMagnitudes[j + 1] - logMagnitudes[j]);
        }
    }
    y[0] = y[1];
    y[static_cast<std::size_t>(half)] = y[static_cast<std::size_t>(half) - 1];
    return y;
}

std::vector<double> MinimumPhaseOfLogMagnitude(std::span<const double> logMagnitude)
{
    const std::size_t half = logMagnitude.size() - 1;
    const std::size_t n = 2 * half;
    const kissfft<double>& transform = RealTransform(half);
    // The log magnitude as the even sequence of n values; its transform is
    // real and n times the cepstrum.
    std::vector<double> even(n);
    for (std::size_t k = 0; k <= half; ++k)
        even[k] = logMagnitude[k];
    for (std::size_t k = 1; k < half; ++k)
        even[n - k] = logMagnitude[k];
    std::vector<std::complex<double>> spectrum(half);
    transform.transform_real(even.data(), spectrum.data());
    // The cepstrum folded onto its causal half: c[0], 2 c[1 ... half - 1],
    // c[half], zero beyond.
    std::vector<double> folded(n, 0.0);
    const double scale = 1.0 / static_cast<double>(n);
    folded[0] = spectrum[0].real() * scale;
    folded[half] = spectrum[0].imag() * scale; // the transform packs point half there
    for (std::size_t k = 1; k < half; ++k)
        folded[k] = 2 * spectrum[k].real() * scale;
    transform.transform_real(folded.data(), spectrum.data());
    std::vector<double> phase(half + 1, 0.0); // real at 0 and at pi
    for (std::size_t k = 1; k < half; ++k)
        phase[k] = spectrum[k].imag();
    return phase;
}

std::vector<double> MinimumPhaseOfPoints(std::span<const BandPoint> points, CurveKind kind)
{
    std::vector<double> degrees(points.size(), 0.0); // 0 Hz keeps 0
    std::vector<double> frequencies, logMagnitudes;
    for (const BandPoint& p : points)
        if (p.frequency > 0) {
            frequencies.push_back(p.frequency);
            logMagnitudes.push_back(NaturalLog(p, kind));
        }
    if (frequencies.size() < 2)
        return degrees;
    const double centre = std::sqrt(frequencies.front() * frequencies.back());
    const std::vector<double> radians = MinimumPhaseOfLogMagnitude(
        WarpedLogMagnitude(frequencies, logMagnitudes, centre, kWarpedHalf, kind));
    // Each point between the two grid points around it, linearly in frequency.
    const std::vector<double>& tangents = HalfAngleTangents(kWarpedHalf);
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const double f = points[i].frequency;
        if (!(f > 0))
            continue;
        while (k + 2 < tangents.size() && centre * tangents[k + 1] < f)
            ++k;
        const double below = centre * tangents[k], above = centre * tangents[k + 1];
        const double t = std::clamp((f - below) / (above - below), 0.0, 1.0);
        degrees[i] = (radians[k] + t * (radians[k + 1] - radians[k])) * 180 / std::numbers::pi;
    }
    return degrees;
}

std::vector<double> PhasesAt(std::span<const BandPoint> points, std::span<const double> phases,
    std::span<const BandPoint> at)
{
    std::vector<double> result;
    result.reserve(at.size());
    std::size_t j = 0;
    for (const BandPoint& p : at) {
        const double f = p.frequency;
        if (f <= points.front().frequency || points.size() == 1) {
            result.push_back(phases.front());
            continue;
        }
        if (f >= points.back().frequency) {
            result.push_back(phases.back());
            continue;
        }
        while (points[j + 1].frequency < f)
            ++j;
        const double a = points[j].frequency, b = points[j + 1].frequency;
        const double t = a > 0 ? std::log(f / a) / std::log(b / a) : 1.0;
        result.push_back(phases[j] + t * (phases[j + 1] - phases[j]));
    }
    return result;
}
