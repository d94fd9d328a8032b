#pragma once

#include "platform/filters/Layout.h"

namespace Dsp::Butterworth
{

// Analog Butterworth prototypes with their cut-off at 1 rad/s.

// numPoles poles evenly spaced on the left half of the unit circle, all zeros at infinity; normal
// gain 1 at DC.
void DesignAnalogLowPass(Layout& analog, int numPoles) noexcept;

// A shelf of `gainDb` below the cut-off and unity gain above it: poles and zeros at the
// Butterworth angles on circles of radius g^(-1/2N) and g^(1/2N) (g the linear gain), so that
// |H(j w)|^2 = (g + w^2N) / (1/g + w^2N): g^2 at DC, g (half the dB gain) at the cut-off, 1 at
// infinity. Normal gain 1 at the top of the band (normal frequency pi).
void DesignAnalogLowShelf(Layout& analog, int numPoles, double gainDb) noexcept;

} // namespace Dsp::Butterworth
