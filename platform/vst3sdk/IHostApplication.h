#pragma once
// The host's application object, offered through the initialize context.
#include "platform/vst3sdk/Vst3Base.h"

namespace vst3
{

class IHostApplication : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);

  virtual tresult getName(char16* name) = 0;                          // slot 3: String128 out
  virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0; // slot 4

protected:
  ~IHostApplication() = default;
};

} // namespace vst3
