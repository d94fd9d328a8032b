/*
 * Watches raw pointer motion from XInput 2 while a knob drag holds the pointer, and gives the drag
 * the screen size, the monitors and the moments to warp. Attach finds once whether the server can
 * send raw motion. Lock selects it on the root window and starts the drag, TakeRawMotion picks the
 * lock's events out of the connection's stream, WarpIfDue moves the pointer back when the drag
 * asks, and Unlock drops the selection. The per-device axis-mode cache lasts for one lock.
 */
#include "platform/graphics/X11PointerLock.h"

#include "platform/graphics/X11EventTranslation.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/Xinerama.h>

namespace
{
// Raw motion comes whoever holds a grab as of XInput 2.1; before, only to the grabbing client.
constexpr int kInputMajor = 2;
constexpr int kInputMinor = 2;
constexpr int kRawMotionMinor = 1;
} // namespace

void X11PointerLock::Attach(Display* display, unsigned long root)
{
  *this = X11PointerLock();
  mDisplay = display;
  mRoot = root;
  int event = 0, error = 0, opcode = 0;
  if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return;
  int major = kInputMajor, minor = kInputMinor;
  if (XIQueryVersion(display, &major, &minor) != Success) return;
  // XIQueryVersion answers in major and minor the version the server supports; the opcode is kept
  // only from 2.1 up, so an older server leaves mInputOpcode at -1 and Lock never selects raw
  // motion.
  if (major > kInputMajor || (major == kInputMajor && minor >= kRawMotionMinor)) mInputOpcode = opcode;
}

void X11PointerLock::Lock(int rootX, int rootY)
{
  mLocked = true;
  // Clearing the cache makes each lock ask the server afresh about each device's axes.
  mPositionDevices.clear();
  if (!mDisplay)
  {
    mDrag.Begin(rootX, rootY, ScreenArea(), {}, std::nullopt);
    return;
  }
  ScreenArea screen;
  ::Window root = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  // A failed query leaves the screen area empty.
  if (XGetGeometry(mDisplay, mRoot, &root, &x, &y, &width, &height, &border, &depth))
    screen = {0, 0, static_cast<int>(width), static_cast<int>(height)};
  std::optional<unsigned long> rawSerial;
  if (mInputOpcode >= 0)
  {
    // Taken before the selection is sent: the serial that request will carry goes to the drag.
    rawSerial = NextRequest(mDisplay);
    SelectRawMotion(true);
  }
  mDrag.Begin(rootX, rootY, screen, Monitors(), rawSerial);
}

void X11PointerLock::Unlock()
{
  mLocked = false;
  if (mSelected) SelectRawMotion(false);
}

void X11PointerLock::SelectRawMotion(bool on)
{
  unsigned char bits[XIMaskLen(XI_RawMotion)] = {};
  if (on) XISetMask(bits, XI_RawMotion);
  // With on false the mask is all zero, which clears the raw-motion selection on the root for
  // every master device.
  XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof(bits)), bits};
  XISelectEvents(mDisplay, mRoot, &mask, 1);
  mSelected = on;
}

std::vector<ScreenArea> X11PointerLock::Monitors() const
{
  std::vector<ScreenArea> monitors;
  int event = 0, error = 0;
  if (!XineramaQueryExtension(mDisplay, &event, &error) || !XineramaIsActive(mDisplay)) return monitors;
  int count = 0;
  XineramaScreenInfo* heads = XineramaQueryScreens(mDisplay, &count);
  for (int i = 0; i < count; ++i)
    monitors.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
  if (heads) XFree(heads);
  return monitors;
}

bool X11PointerLock::TakeRawMotion(XEvent& event, X11Event& raw)
{
  if (event.type != GenericEvent || event.xcookie.extension != mInputOpcode || mInputOpcode < 0) return false;
  if (!XGetEventData(mDisplay, &event.xcookie)) return false;
  const bool ours = mLocked && event.xcookie.evtype == XI_RawMotion;
  if (ours)
  {
    raw = TranslateRawMotion(event);
    raw.sourceReportsPositions = ReportsPositions(raw.sourceDevice);
  }
  // The cookie's data is freed whether or not the event was a raw motion of the lock.
  XFreeEventData(mDisplay, &event.xcookie);
  return ours;
}

bool X11PointerLock::ReportsPositions(int device)
{
  const auto known = mPositionDevices.find(device);
  if (known != mPositionDevices.end()) return known->second;
  bool positions = false;
  int count = 0;
  XIDeviceInfo* info = device > 0 ? XIQueryDevice(mDisplay, device, &count) : nullptr;
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < info[i].num_classes; ++c)
    {
      const XIAnyClassInfo* any = info[i].classes[c];
      if (any->type != XIValuatorClass) continue;
      const XIValuatorClassInfo* axis = reinterpret_cast<const XIValuatorClassInfo*>(any);
      // Axis 0 in absolute mode means the device reports positions; in relative mode it reports
      // changes. A device id of 0 or less is not asked and counts as relative, and the answer is
      // cached either way.
      if (axis->number == 0) positions = axis->mode == XIModeAbsolute;
    }
  if (info) XIFreeDeviceInfo(info);
  mPositionDevices[device] = positions;
  return positions;
}

void X11PointerLock::WarpIfDue()
{
  int x = 0, y = 0;
  if (!mDisplay || !mLocked || !mDrag.WarpDue(x, y)) return;
  // The drag is given the serial the warp request will carry before the request is sent.
  mDrag.Warped(NextRequest(mDisplay));
  XWarpPointer(mDisplay, None, mRoot, 0, 0, 0, 0, x, y);
}
