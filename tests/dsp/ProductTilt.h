#pragma once
// The filter bank set up as the plug-in sets it up for its tilt, for the tests of the bank and of
// the bank pair.

#include "dsp/TiltFilterBank.h"

namespace dsp_test
{

// What the plug-in does on set-up and reset: clear the stored design, reset, configure the tilt
// with the shelf gain 2.5 x slope.
inline void ConfigureProductTilt(TiltFilterBank& bank, double centre, double slopeDbPerOctave,
                                 double sampleRate)
{
  bank.mBankType = 0;
  bank.mOrder = 0;
  bank.mCompensationActive = false;
  bank.Reset();
  bank.Configure(kBankTilt, 0, false, false, centre, 2.5 * slopeDbPerOctave, 0.7, sampleRate);
}

} // namespace dsp_test
