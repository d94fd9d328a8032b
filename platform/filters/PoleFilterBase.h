#pragma once

#include "platform/filters/Cascade.h"
#include "platform/filters/Layout.h"

namespace Dsp
{

// What every pole/zero design holds: its analog prototype, the digital layout made from it and
// the cascade set up from that layout. A design adds its parameters and its set-up.
class PoleFilterBase
{
public:
  const Cascade& GetCascade() const noexcept { return mCascade; }
  const Layout& GetAnalogPrototype() const noexcept { return mAnalog; }
  const Layout& GetDigitalLayout() const noexcept { return mDigital; }

  // The order held in a parameter array, truncated toward zero and kept within 1..kMaxOrder so
  // that no layout outgrows its storage (a non-numeric value gives 1).
  static int OrderFromParam(double value) noexcept;

protected:
  Layout mAnalog;
  Layout mDigital;
  Cascade mCascade;
};

} // namespace Dsp
