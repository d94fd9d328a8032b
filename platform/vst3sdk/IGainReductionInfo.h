#pragma once
// PreSonus' extension through which hosts show a plug-in's gain reduction in their mixer.
#include "platform/vst3sdk/Vst3Base.h"

namespace vst3
{

// Implemented by the edit controller (here the plug-in object). The host polls it while the
// plug-in is active, possibly from its UI thread while audio runs.
class IGainReductionInfo : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x8E3C292C, 0x95924F9D, 0xB2590B1E, 0x100E4198);

  // The current gain reduction in dB: 0.0 or negative; 0.0 while bypassed.
  virtual double getGainReductionValueInDb() = 0; // slot 3

protected:
  ~IGainReductionInfo() = default;
};

} // namespace vst3
