#include "platform/graphics/LockedPointerDrag.h"

#include "platform/graphics/X11EventTranslation.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
// The hidden pointer is put back in the middle of its monitor when it comes this close to one of
// the monitor's edges: a fraction of the monitor's smaller side, and at least a few pixels.
constexpr int kEdgeMarginDivisor = 8;
constexpr int kMinEdgeMarginPx = 16;
// The server keeps a device's position in fractions of a pixel and the pointer's in whole ones.
constexpr double kLandingSlackPx = 1.0;

double ClampInto(double value, int start, int length)
{
  return length > 0 ? std::clamp(value, static_cast<double>(start), static_cast<double>(start + length - 1))
                    : value;
}
} // namespace

void LockedPointerDrag::Begin(int rootX, int rootY, const ScreenArea& screen,
                              std::vector<ScreenArea> monitors, std::optional<unsigned long> rawSerial)
{
  mScreen = screen;
  mMonitors = std::move(monitors);
  mRawSerial = rawSerial;
  mRaw.reset();
  mPointerX = mDeviceX = rootX;
  mPointerY = mDeviceY = rootY;
  mLastMovedByOffsets = false;
  mPositionsReported = false;
  mWarpSerial.reset();
}

void LockedPointerDrag::TakeRawMotion(const X11Event& raw)
{
  // Reports of other axes only (a wheel's, a pen's pressure) move no pointer.
  if (!raw.rawHasX && !raw.rawHasY) return;
  RawReport report;
  report.time = raw.time;
  report.serial = raw.serial;
  if (raw.rawHasX) report.x = raw.rawX;
  if (raw.rawHasY) report.y = raw.rawY;
  report.axesReportPositions = raw.sourceReportsPositions;
  mRaw = report;
}

DragMovement LockedPointerDrag::TakeMotion(const X11Event& motion)
{
  // A raw motion goes with the one motion that comes right after it, if any.
  const std::optional<RawReport> raw = std::exchange(mRaw, std::nullopt);
  // A warp's motion comes before any motion the server made after it, so the first without a
  // device's report since the editor's warp is that warp's.
  const bool afterOwnWarp = mWarpSerial && SerialReached(motion.serial, *mWarpSerial);
  DragMovement movement;
  if (!mRawSerial || !SerialReached(motion.serial, *mRawSerial))
  {
    // No raw motion comes with this one: its change of position is all there is to go by.
    movement = {true, static_cast<double>(motion.rootX - mPointerX),
                static_cast<double>(motion.rootY - mPointerY)};
    mLastMovedByOffsets = false;
  }
  else if (raw && raw->time == motion.time && raw->serial == motion.serial)
  {
    // A device's own: offsets from where the pointer was, or positions (an axis that did not move
    // keeps the pointer's place on it either way).
    const double dx = raw->x.value_or(0.0);
    const double dy = raw->y.value_or(0.0);
    const bool offsetsFit = Lands(motion, mPointerX + dx, mPointerY + dy);
    const bool positionsFit = Lands(motion, raw->x.value_or(mPointerX), raw->y.value_or(mPointerY));
    const bool positions = offsetsFit == positionsFit ? raw->axesReportPositions : positionsFit;
    if (positions)
    {
      // From the device's last position, wherever the pointer was warped meanwhile.
      movement = {true, static_cast<double>(motion.rootX - mDeviceX),
                  static_cast<double>(motion.rootY - mDeviceY)};
      mPositionsReported = true;
    }
    else
      movement = {true, dx, dy};
    mLastMovedByOffsets = !positions;
  }
  else if (afterOwnWarp)
    mWarpSerial.reset(); // the editor's warp: it moves nothing
  else
  {
    // Another client put the pointer there (xdotool's mousemove warps it): a position, as a device's.
    movement = {true, static_cast<double>(motion.rootX - mDeviceX),
                static_cast<double>(motion.rootY - mDeviceY)};
    mPositionsReported = true;
    mLastMovedByOffsets = false;
  }
  if (movement.moved)
  {
    mDeviceX = motion.rootX;
    mDeviceY = motion.rootY;
  }
  mPointerX = motion.rootX;
  mPointerY = motion.rootY;
  return movement;
}

bool LockedPointerDrag::Lands(const X11Event& motion, double x, double y) const
{
  const auto at = [&motion](double px, double py)
  {
    return std::fabs(motion.rootX - px) <= kLandingSlackPx && std::fabs(motion.rootY - py) <= kLandingSlackPx;
  };
  // The server keeps the pointer on the screen, and a pointer that would leave the monitors on the
  // monitor it was on (unless the monitors leave gaps between them).
  if (at(ClampInto(x, mScreen.x, mScreen.width), ClampInto(y, mScreen.y, mScreen.height))) return true;
  const ScreenArea& from = MonitorAt(mPointerX, mPointerY);
  return at(ClampInto(x, from.x, from.width), ClampInto(y, from.y, from.height));
}

const ScreenArea& LockedPointerDrag::MonitorAt(int x, int y) const
{
  for (const ScreenArea& monitor : mMonitors)
    if (monitor.Contains(x, y)) return monitor;
  return mScreen;
}

bool LockedPointerDrag::WarpDue(int& rootX, int& rootY) const
{
  // Only a mouse's movement gains from a warp; one not yet made is waited for.
  if (!mRawSerial || mPositionsReported || mWarpSerial || !mLastMovedByOffsets) return false;
  const ScreenArea& monitor = MonitorAt(mPointerX, mPointerY);
  if (monitor.width <= 0 || monitor.height <= 0) return false;
  const int margin = std::max(kMinEdgeMarginPx, std::min(monitor.width, monitor.height) / kEdgeMarginDivisor);
  const bool nearEdge = mPointerX < monitor.x + margin || mPointerY < monitor.y + margin ||
                        mPointerX >= monitor.x + monitor.width - margin ||
                        mPointerY >= monitor.y + monitor.height - margin;
  if (!nearEdge) return false;
  rootX = monitor.x + monitor.width / 2;
  rootY = monitor.y + monitor.height / 2;
  return true;
}

void LockedPointerDrag::Warped(unsigned long serial)
{
  mWarpSerial = serial;
}
