#pragma once

#include "dsp/BiquadSection.h"

#include <cstdint>

// Fills the section's type, raw and normalised coefficients for one BiquadType (any thread; no
// allocation). frequency and sampleRate in Hz, gainDb in dB, q the quality factor. The history is
// left alone, so a running section can be redesigned. There is no failure report: a raw a0 of 0
// or NaN, and a type of kBiquadTypeCount or more, leave the silent set a0 = 1, others 0.
//
// Types 0-8 and 12 follow the Audio EQ Cookbook (R. Bristow-Johnson); 9-11 are Orfanidis's designs
// with prescribed Nyquist gain ("Digital Parametric Equalizer Design With Prescribed
// Nyquist-Frequency Gain", JAES 1997), their Q corrected by QCorrectionTable; 17-20 are Vicanek's
// matched second-order filters ("Matched Second Order Digital Filters", 2016).
void DesignBiquad(BiquadSection& section, uint32_t type, double frequency, double gainDb, double q,
                  double sampleRate) noexcept;
