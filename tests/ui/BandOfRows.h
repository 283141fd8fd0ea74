#pragma once
// Statistics bands of many rows for the painter's tests and benchmarks.

#include "archive/StatsTable.h"

#include <cmath>

// rows points from 20 Hz to 20 kHz around 70 dB: minimum and maximum 10 dB
// below and above the median, P5 and P95 5 dB, the median offset by wave(i).
template <typename Wave> StatsBand BandOfRows(int rows, Wave wave)
{
    StatsBand band;
    for (int i = 0; i < rows; ++i) {
        const double level = 70 + wave(i);
        band.frequencies.push_back(20 * std::pow(1000.0, double(i) / (rows - 1)));
        band.minimum.push_back(level - 10);
        band.maximum.push_back(level + 10);
        band.lowest.push_back(level - 5);
        band.highest.push_back(level + 5);
        band.median.push_back(level);
    }
    band.rangeName = "P5 to P95";
    band.medianName = "P50";
    return band;
}
