#pragma once

#include <array>

// The Q correction of the Nyquist-gain designs (kBiquadPeakNyquist, kBiquadBandPassNyquist,
// kBiquadNotchNyquist): the analog-matched bandwidth narrows towards Nyquist, so Q is multiplied
// by a factor that grows with the frequency's share of the sample rate.
//
// Row i stands for the frequency i + 10 Hz at 44100 Hz, and for the same fraction of any other
// sample rate. Column 0 holds that fraction, (i + 10) / 44100 rounded to six decimals, for
// reference only; column 1 the factor, with three decimals, non-decreasing from 0.951 to 1.886.
inline constexpr int kQCorrectionRows = 22041;

extern const std::array<std::array<double, 2>, kQCorrectionRows> QCorrectionTable;

// The row for a frequency at a sample rate: trunc(f / fs x 44100 - 10), clamped to the table; a
// negative or non-numeric result gives row 0.
int QCorrectionRow(double frequency, double sampleRate) noexcept;

// Column 1 of that row.
double QCorrectionFactor(double frequency, double sampleRate) noexcept;
