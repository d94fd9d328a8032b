#pragma once
// The "ZD" filter of a stereo block: the two channels' tilt banks run side by side, one channel per
// lane of a two-double vector, with the coefficients and the signal history held in registers for
// the whole block. Every lane does exactly the arithmetic of TiltFilterBank::ProcessSample, in the
// same order, so the samples are the same as one ProcessSample call per sample and channel.
//
// Audio thread; allocates nothing. The banks must not be configured or reset meanwhile.

#include "dsp/TiltFilterBank.h"

// True when ProcessTiltBankPair can run the bank: the four-shelf tilt of the product's own sections,
// without smoothing.
bool IsPlainTiltBank(const TiltFilterBank& bank) noexcept;

// out0[i] = first.ProcessSample(in0[i]) and out1[i] = second.ProcessSample(in1[i]) for i < frames,
// leaving both banks as those calls would. Requires IsPlainTiltBank of both. An output may be its
// own input (in place).
void ProcessTiltBankPair(TiltFilterBank& first, TiltFilterBank& second, const double* in0, const double* in1,
                         double* out0, double* out1, int frames) noexcept;
