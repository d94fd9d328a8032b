#pragma once

#include "platform/filters/Layout.h"

namespace Dsp
{

// Map an analog prototype (cut-off 1 rad/s) into a digital layout by the bilinear transform,
// prewarped so that the prototype's cut-off lands on `normalizedCutoff` (cycles per sample,
// 0 < fc < 0.5). Analog zeros at infinity become zeros at Nyquist (low-pass) or DC (high-pass).

// Low-pass to low-pass: the normal frequency and gain carry over.
void LowPassTransform(double normalizedCutoff, Layout& digital, const Layout& analog) noexcept;

// Low-pass to high-pass (s -> 1/s): the normal frequency w becomes pi - w.
void HighPassTransform(double normalizedCutoff, Layout& digital, const Layout& analog) noexcept;

} // namespace Dsp
