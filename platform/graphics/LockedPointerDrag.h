#pragma once
// A knob's drag while the pointer is hidden and locked: which movement of the user each motion of
// the pointer carries, and when to put the pointer back in the middle of its monitor, so that a
// mouse can go on past the monitor's edge.
//
// X says where the pointer is, not how the device moved it; the pointer also moves when it is
// warped (by the editor or anyone else), and the server keeps it on its monitors. So each motion is
// read together with the device's own report of it: XInput 2's raw motion, which the server sends
// just before the motion the device makes (the same time and serial). A motion without one is a
// warp: the editor's own moves nothing; another client's (xdotool's mousemove warps the pointer)
// is a position the user gave, as a device's. A device reports offsets (a mouse: the pointer went from where
// it was by them) or positions (a pen tablet, a touch screen, a remote desktop, xdotool: the pointer went
// there), and where the motion put the pointer shows which: an offset is taken as it is, a position
// from the position the device reported before. So a drag never gains or loses a warp's distance.
// When the motion fits both or neither (the server moved the pointer a way of its own: a barrier, a
// motion it computed before a warp and delivered after), the device's axes decide. Without raw
// motion (motions the server made before it read the editor's request for it, a server without
// XInput 2.1), each motion moves the drag by its change of position, and the pointer is never
// warped: a drag then stops at the monitor's edge, but never jumps.
//
// The pointer is warped only after a device's offsets, and only near an edge of the monitor that
// holds the pointer (on a desk of monitors of different sizes, the screen goes on past the smaller
// ones' edges where the pointer cannot); a drag in which a device reported positions is not warped
// again.
//
// Pure logic in screen pixels; X11PointerLock asks the server and warps.
#include <optional>
#include <vector>

struct X11Event;

// A rectangle of the screen, in pixels.
struct ScreenArea
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool Contains(int px, int py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

// The user's movement that a motion carries, in screen pixels (offsets after the server's
// acceleration may be fractions).
struct DragMovement
{
  bool moved = false;
  double dx = 0.0;
  double dy = 0.0;
};

class LockedPointerDrag
{
public:
  // The lock begins with the pointer at (rootX, rootY). monitors: the screen's monitors (none: the
  // screen is one). rawSerial: when the server sends raw motion, the serial of the request that
  // asked for it (motions made before it come without).
  void Begin(int rootX, int rootY, const ScreenArea& screen, std::vector<ScreenArea> monitors,
             std::optional<unsigned long> rawSerial);

  // A device's raw motion (X11Event::Kind::kRawMotion).
  void TakeRawMotion(const X11Event& raw);
  // The movement a motion of the pointer (X11Event::Kind::kMotion) carries.
  DragMovement TakeMotion(const X11Event& motion);

  // After a batch of events: whether the pointer is to be put back now, and where (the middle of
  // the monitor that holds it).
  bool WarpDue(int& rootX, int& rootY) const;
  // A warp was asked for with request serial: no other until the server has made it.
  void Warped(unsigned long serial);

private:
  // A device's raw motion waiting for the motion it makes.
  struct RawReport
  {
    unsigned long time = 0;
    unsigned long serial = 0;
    std::optional<double> x; // the axes that moved
    std::optional<double> y;
    bool axesReportPositions = false;
  };

  // Whether the pointer, from where it was, lands at the motion's point when the device puts it at
  // (x, y): kept on the screen, and on the monitor it was on when (x, y) lies on none.
  bool Lands(const X11Event& motion, double x, double y) const;
  // The monitor that holds a point (the screen when none does).
  const ScreenArea& MonitorAt(int x, int y) const;

  ScreenArea mScreen;
  std::vector<ScreenArea> mMonitors;
  std::optional<unsigned long> mRawSerial;
  std::optional<RawReport> mRaw;
  int mPointerX = 0; // where the last motion put the pointer, warps included
  int mPointerY = 0;
  int mDeviceX = 0; // where a device last put it
  int mDeviceY = 0;
  bool mLastMovedByOffsets = false;         // the last movement was a device's offset
  bool mPositionsReported = false;          // a device reported positions during this drag
  std::optional<unsigned long> mWarpSerial; // a warp asked for and not made yet
};
