#pragma once
// The tilt engine's gain law over the bins of one design: the gain of bin k is
// 2^((log2 k - log2 pivot) x slope / 6), with bin 0 taking bin 1's (its log2 given as 0), and with
// "Limit Spectrum" every gain of 1 or more becomes 1. Computed four bins at a time where the processor
// has AVX2 and FMA (a polynomial of 2^x, within two units in the last place of the library's exp2 and
// exactly 1 at the pivot), else with the library's exp2.

#include <cstdint>

struct TiltGainLawResult
{
  double sum; // of the gains
  bool flat;  // every gain is exactly 1
};

using TiltGainLawFunction = TiltGainLawResult (*)(double* gains, const double* binLog2, std::int32_t count,
                                                  double pivotLog2, double slope, bool limit);

// gains[k] for k < count from binLog2[k]; the sum of the gains and whether they are all 1.
TiltGainLawResult TiltGainLaw(double* gains, const double* binLog2, std::int32_t count, double pivotLog2,
                              double slope, bool limit) noexcept;

// The two implementations, for tests: the portable one, and the AVX2 one (null without AVX2 and FMA).
TiltGainLawFunction TiltGainLawGeneric();
TiltGainLawFunction TiltGainLawAvx2();
