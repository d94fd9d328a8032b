#pragma once
// The editor interfaces: the view a plug-in hands out from createView("editor"), the frame the
// host lends it, and the optional content-scale extension. On Linux the view embeds an X11 child
// window into the host's window ("X11EmbedWindowID"); sizes are physical pixels.
#include "platform/vst3sdk/Vst3Base.h"

#include <cstddef>

namespace vst3
{

inline constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

struct ViewRect
{
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;

  int32 getWidth() const { return right - left; }
  int32 getHeight() const { return bottom - top; }
};

static_assert(sizeof(ViewRect) == 16 && offsetof(ViewRect, bottom) == 12);

class IPlugFrame;

// Implemented by the plug-in. Hosts call it on their UI thread. On Linux, attached() receives the
// host window's XID in the pointer-sized argument; the host calls getSize before any window
// exists, then setFrame and attached, and on close setFrame(nullptr) and removed().
class IPlugView : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);

  virtual tresult isPlatformTypeSupported(FIDString type) = 0;              // slot 3
  virtual tresult attached(void* parent, FIDString type) = 0;               // slot 4
  virtual tresult removed() = 0;                                            // slot 5
  virtual tresult onWheel(float distance) = 0;                              // slot 6
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0; // slot 7
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;   // slot 8
  virtual tresult getSize(ViewRect* size) = 0;                              // slot 9
  virtual tresult onSize(ViewRect* newSize) = 0;                            // slot 10
  virtual tresult onFocus(TBool state) = 0;                                 // slot 11
  virtual tresult setFrame(IPlugFrame* frame) = 0;                          // slot 12
  virtual tresult canResize() = 0;                                          // slot 13
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;                  // slot 14

protected:
  ~IPlugView() = default;
};

// Implemented by the host. A view asks for a new size with resizeView; the host resizes its
// window and calls the view's onSize within the same call when the size differs from getSize.
// On Linux the frame also answers queryInterface for the host's IRunLoop.
class IPlugFrame : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);

  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0; // slot 3

protected:
  ~IPlugFrame() = default;
};

// Optional, on the view: the host's content scale (HiDPI zoom). May arrive before or after
// attached; a view that honours it answers kResultTrue and asks the frame for its scaled size.
class IPlugViewContentScaleSupport : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);

  virtual tresult setContentScaleFactor(float factor) = 0; // slot 3

protected:
  ~IPlugViewContentScaleSupport() = default;
};

} // namespace vst3
