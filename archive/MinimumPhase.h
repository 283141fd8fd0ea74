#pragma once
// The minimum phase that belongs to a magnitude, by the real cepstrum
// (Oppenheim and Schafer, Discrete-Time Signal Processing, 3rd ed., section
// 13.5): the log magnitude of a spectrum is transformed to the cepstrum,
// folded onto its causal half and transformed back; the imaginary part is
// the phase (the discrete Hilbert transform of the log magnitude).
//
// A curve's bins are first taken onto a grid warped by the bilinear
// transform (ibid., section 7.2), f = centre * tan(w / 2) for w from 0 to pi,
// which maps every frequency from 0 Hz to infinity onto the circle of the
// discrete transform and keeps a minimum-phase system minimum phase with the
// same phase at corresponding frequencies. So the phase is that of the
// measured magnitude continued beyond the band, not that of a spectrum
// folded at half the sample rate (which is off by about 10 degrees at 1 kHz
// for a fourth-order low-pass at 8 kHz sampled at 48 kHz).

#include "curves/CurveInfo.h"

#include <span>
#include <vector>

// The log magnitude (natural logarithm) at the points w = pi k / half, k = 0
// ... half, of the warped grid, f = centre * tan(w / 2): inside the band the
// points' magnitudes interpolated linearly in frequency between neighbours;
// beyond it continued in a straight line on log-log axes with the slope of
// a least-squares line over the band's outermost third of an octave at each
// end (at least three points; held within +-72 dB per octave, or +-6 dB per
// octave for an impedance, the steepest a passive one has), out to the
// grid's ends (w = 0 and w = pi take the values of their neighbours).
// logMagnitudes: one per frequency; at least two points, rising frequency
// above 0.
std::vector<double> WarpedLogMagnitude(std::span<const double> frequencies,
    std::span<const double> logMagnitudes, double centre, int half, CurveKind kind);

// The minimum phase in radians at points 0 ... half of a log magnitude given
// at those points (half + 1 values, half a power of two of at least 2).
std::vector<double> MinimumPhaseOfLogMagnitude(std::span<const double> logMagnitude);

// The minimum phase in degrees at each of the points (a curve's band values:
// dB for a response, Ohm for an impedance curve; rising frequency above 0,
// at least three), unwrapped; a constant factor of the magnitude does not
// change it.
std::vector<double> MinimumPhaseOfPoints(std::span<const BandPoint> points, CurveKind kind);

// The phases (degrees, one per point) at other frequencies, interpolated
// linearly over ln f between the two neighbouring points; the first point's
// phase at or below its frequency, the last one's at or above.
std::vector<double> PhasesAt(std::span<const BandPoint> points, std::span<const double> phases,
    std::span<const BandPoint> at);
