#pragma once
// The small-signal parameters of a loudspeaker driver from its impedance
// curve, by the classical impedance-curve method of Thiele and Small (as in
// IEC 60268-5 and AES2): the resonance fs at the peak of |Z|, r0 = Zmax / Re,
// the frequencies f1 < fs < f2 where |Z| = sqrt(Re * Zmax), and
//
//   Qms = fs * sqrt(r0) / (f2 - f1),  Qes = Qms / (r0 - 1),
//   Qts = Qms * Qes / (Qms + Qes).
//
// With an added-mass measurement (the delta-mass method), the moving mass,
// compliance and force factor follow from the two resonances.

#include "curves/CurveInfo.h"

#include <optional>
#include <span>
#include <string>
#include <variant>

// The parameters of a free-air impedance curve.
struct FreeAirParameters {
    double fs = 0; // Hz, the resonance, between bins
    double zmax = 0; // Ohm, |Z| at fs
    double re = 0; // Ohm, as given or estimated
    bool reGiven = false; // false: estimated from the curve (EstimatedRe)
    double r0 = 0; // Zmax / Re
    double f1 = 0, f2 = 0; // Hz, where |Z| = sqrt(Re * Zmax), f1 < fs < f2
    double qms = 0, qes = 0, qts = 0;
    // How far the curve lies from the lumped model around fs: the root mean
    // square of the relative deviation of |Z| from the fitted model from fs / 4
    // to 4 fs (within the band), in percent. A free-air curve of a driver is
    // within a few percent; two resonances, a box or noise show here.
    double modelDeviation = 0;
};

// The model of a driver's impedance without voice-coil inductance:
// Z = Re + Res / (1 + j Qms (f / fs - fs / f)), Res = Re * Qms / Qes.
struct LumpedModel {
    double re = 0, fs = 0, qms = 0, qes = 0;
    double Magnitude(double frequency) const;
};

// The model fitted to the curve around its resonance (fs / 4 to 4 fs) by
// least squares of |Z|^2, which is linear in Re^2 and Zmax^2 - Re^2 for a
// given fs and Qms: fs is the curve's peak, Qms is searched, Re^2 (unless
// re is given) and Zmax^2 - Re^2 solved. Nothing when the fit gives no positive Re^2 (no lumped
// resonance at all).
struct ResonanceFit {
    double re = 0; // Ohm
    double qms = 0;
    double deviation = 0; // percent, as FreeAirParameters::modelDeviation
};
std::optional<ResonanceFit> FitResonance(
    std::span<const BandPoint> points, double fs, std::optional<double> re);

// The free-air parameters of impedance points (Hz, Ohm; rising frequency),
// or why there are none, in words: too few points, no resonance peak
// inside the band (|Z| rises or falls throughout, or its peak lies at the
// band's edge, or does not fall to sqrt(Re * Zmax) on both sides), or an Re
// not below Zmax. re: the measured DC resistance (--re), else estimated by
// the fit.
std::variant<FreeAirParameters, std::string> FindFreeAirParameters(
    std::span<const BandPoint> points, std::optional<double> re);

// Air at 20 degrees Celsius and 101.325 kPa.
constexpr double kAirDensity = 1.204; // kg/m^3
constexpr double kSpeedOfSound = 343.2; // m/s

struct MassParameters {
    double loadedFs = 0; // Hz, the resonance with the added mass
    double mms = 0; // kg, moving mass
    double cms = 0; // m/N, compliance
    double bl = 0; // T m, force factor
    std::optional<double> vas; // m^3, with the piston area
};

// The delta-mass method: Mms = m / ((fs / fs')^2 - 1), Cms = 1 / ((2 pi fs)^2
// Mms), Bl = sqrt(2 pi fs Mms Re / Qes), Vas = rho c^2 Sd^2 Cms. Why not, in
// words, when the loaded resonance is not below the free one.
std::variant<MassParameters, std::string> FindMassParameters(const FreeAirParameters& free,
    double loadedFs, double addedMassKg, std::optional<double> pistonArea);
