#pragma once

#include "platform/filters/Layout.h"

namespace Dsp
{

// Digital band transforms of an analog low-pass-type prototype whose band edges lie geometrically
// around the centre: with r = 1 + 1/width, the edges are centre / r and centre x r (width 1 gives
// centre/2 .. 2 x centre, two octaves; a larger width narrows the band). The upper edge is kept
// below Nyquist (at most pi - 0.001 rad), the lower edge above 1 Hz. Frequencies in Hz.
//
// The prototype's pass band maps onto the band, its stop band onto both sides; a prototype of
// order N gives a layout of 2N poles, at most kMaxLayoutPoles.

// The normal frequency becomes the geometric centre of the prewarped edges (from a prototype
// normal of 0) or its counterpart (from pi); the normal gain carries over.
void LogBandPassTransform(double sampleRate, double centreFrequency, double width, Layout& digital,
                          const Layout& analog) noexcept;

// The prototype's pass band maps onto both sides of the band, its stop band onto the band. The
// normal frequency becomes pi for a centre below a quarter of the sample rate, else 0.
void LogBandStopTransform(double sampleRate, double centreFrequency, double width, Layout& digital,
                          const Layout& analog) noexcept;

} // namespace Dsp
