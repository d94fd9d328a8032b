#pragma once
// Lets a module name the classes (for example a VST 2 edition) that its classes replace.
#include "platform/vst3sdk/IBStream.h"

namespace vst3
{

// Offered as its own factory class of category "Plugin Compatibility Class". The stream handed to
// getCompatibilityJSON may support nothing but write.
class IPluginCompatibility : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x4AFD4B6A, 0x35D7C240, 0xA5C31414, 0xFB7D15E6);

  virtual tresult getCompatibilityJSON(IBStream* stream) = 0; // slot 3

protected:
  ~IPluginCompatibility() = default;
};

} // namespace vst3
