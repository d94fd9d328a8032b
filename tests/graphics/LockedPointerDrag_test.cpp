// A knob's drag with the pointer hidden and locked, on the events the X server sends: each device's
// raw motion just before the motion it makes, warps without one. The desk has two monitors of
// different sizes, as a laptop beside a larger screen: what the user moved reaches the drag, no
// more and no less, whatever warps and the server's keeping the pointer on its monitors did.
#include "platform/graphics/LockedPointerDrag.h"
#include "platform/graphics/X11EventTranslation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace
{

constexpr ScreenArea kLarger{0, 0, 1920, 1080};
constexpr ScreenArea kSmaller{1920, 0, 1280, 720}; // to the larger one's right, tops in line
constexpr ScreenArea kScreen{0, 0, 3200, 1080};
constexpr unsigned long kRawSerial = 100; // the request that asked for raw motion

// The drag fed as the server would feed it; the movements it took add up.
class DragFeed
{
public:
  // The press at (x, y); raw motion comes, or not (a server without XInput 2.1).
  explicit DragFeed(int x, int y, bool rawMotion = true)
  {
    mDrag.Begin(x, y, kScreen, {kLarger, kSmaller},
                rawMotion ? std::optional<unsigned long>(kRawSerial) : std::nullopt);
  }

  // A device moved: its raw motion (offsets, or positions), then the motion that puts the pointer
  // where the server kept it. axesReportPositions: the device's axis mode.
  void Device(double rawX, double rawY, int toX, int toY, bool axesReportPositions = false)
  {
    Raw(rawX, rawY, axesReportPositions);
    Motion(toX, toY);
  }
  // A device's raw motion alone (a motion of its own follows, or none: some servers send none for
  // a pointer held at an edge).
  void Raw(double rawX, double rawY, bool axesReportPositions = false)
  {
    X11Event raw;
    raw.kind = X11Event::Kind::kRawMotion;
    raw.time = ++mTime;
    raw.serial = mSerial;
    raw.rawHasX = raw.rawHasY = true;
    raw.rawX = rawX;
    raw.rawY = rawY;
    raw.sourceReportsPositions = axesReportPositions;
    mDrag.TakeRawMotion(raw);
  }
  // Time passes (a millisecond of the server's clock).
  void Tick() { ++mTime; }
  // A device moved before the server had read the editor's last request (a warp, say).
  void DeviceBeforeTheLastRequest(double rawX, double rawY, int toX, int toY)
  {
    --mSerial;
    Device(rawX, rawY, toX, toY);
    ++mSerial;
  }
  // A motion without a device's report: a warp (the editor's or anyone's), or a motion the server
  // made before it read the request for raw motion.
  void Motion(int toX, int toY, std::optional<unsigned long> serial = std::nullopt)
  {
    X11Event motion;
    motion.kind = X11Event::Kind::kMotion;
    motion.time = mTime;
    motion.serial = serial.value_or(mSerial);
    motion.rootX = toX;
    motion.rootY = toY;
    const DragMovement m = mDrag.TakeMotion(motion);
    if (!m.moved) return;
    mMovedX += m.dx;
    mMovedY += m.dy;
  }
  // The editor asks for the warp the drag wants now (false when it wants none).
  bool Warp(int& x, int& y)
  {
    if (!mDrag.WarpDue(x, y)) return false;
    mDrag.Warped(++mSerial);
    return true;
  }
  // Where a warp would go now, as "x,y" ("" when none is due); asks for none.
  std::string DueWarp() const
  {
    int x = 0, y = 0;
    return mDrag.WarpDue(x, y) ? std::to_string(x) + "," + std::to_string(y) : "";
  }

  double MovedX() const { return mMovedX; }
  double MovedY() const { return mMovedY; }

private:
  LockedPointerDrag mDrag;
  unsigned long mTime = 5000;
  unsigned long mSerial = kRawSerial;
  double mMovedX = 0.0;
  double mMovedY = 0.0;
};

TEST(LockedPointerDrag, AMouseGoesOnPastItsMonitorsEdgeByOffsetsAndIsPutBackInTheMiddleOfThatMonitor)
{
  // Down on the smaller monitor from 458 in steps of 10: at its bottom margin (720 / 8 = 90 rows)
  // the pointer goes to that monitor's middle, the warp's motion moves nothing, and the mouse goes
  // on from there.
  DragFeed feed(2530, 458);
  int y = 458;
  for (; y + 10 < 720 - 90; y += 10)
  {
    feed.Device(0, 10, 2530, y + 10);
    EXPECT_EQ(feed.DueWarp(), "") << "at " << y + 10;
  }
  feed.Device(0, 10, 2530, y + 10);
  int warpX = 0, warpY = 0;
  ASSERT_TRUE(feed.Warp(warpX, warpY));
  EXPECT_EQ(warpX, 1920 + 640);
  EXPECT_EQ(warpY, 360);
  EXPECT_EQ(feed.DueWarp(), "") << "a second warp before the server made the first";
  feed.DeviceBeforeTheLastRequest(0, 10, 2530, y + 20);
  EXPECT_EQ(feed.DueWarp(), "") << "a second warp after a movement the server made before the first";
  feed.Motion(warpX, warpY);
  feed.Device(0, 10, warpX, warpY + 10);
  EXPECT_DOUBLE_EQ(feed.MovedY(), (y + 20 - 458) + 10);

  // One large offset that the server stops at the monitor's bottom (the screen goes on below it):
  // all of it counts, and the pointer goes back to the middle.
  DragFeed flick(2530, 458);
  flick.Device(0.5, 400.25, 2530, 719);
  EXPECT_DOUBLE_EQ(flick.MovedX(), 0.5);
  EXPECT_DOUBLE_EQ(flick.MovedY(), 400.25);
  EXPECT_EQ(flick.DueWarp(), "2560,360");

  // On the larger monitor: its own margin (135 rows) and middle.
  DragFeed larger(610, 930);
  larger.Device(0, 10, 610, 940);
  EXPECT_EQ(larger.DueWarp(), "") << "10 rows short of the larger monitor's margin";
  larger.Device(0, 10, 610, 950);
  EXPECT_EQ(larger.DueWarp(), "960,540");
}

TEST(LockedPointerDrag, PositionsCountFromTheDevicesLastPositionWhereverThePointerWasWarped)
{
  // As xdotool or a remote desktop: positions from a device whose axes say offsets. 30 rows up, a
  // jump, back to 30 rows up: the drag ends 30 rows up.
  struct Case
  {
    const char* what;
    bool mouseFirst; // a mouse took the pointer 600 rows down into a margin first: it was warped
    int jumpY;
  };
  const Case cases[] = {
      {"a jump into the bottom's margin", false, 1000},
      {"a jump into the top's margin", false, 60},
      {"a jump short of the margins", false, 500},
      {"after a mouse's warp", true, 1000},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    DragFeed feed(610, 458);
    if (c.mouseFirst)
    {
      feed.Device(0, 600, 610, 1058);
      int x = 0, y = 0;
      ASSERT_TRUE(feed.Warp(x, y));
      feed.Motion(x, y);
    }
    feed.Device(610, 428, 610, 428);
    feed.Device(610, c.jumpY, 610, c.jumpY);
    EXPECT_EQ(feed.DueWarp(), "") << "a device that reports positions gains nothing from a warp";
    feed.Device(610, 428, 610, 428);
    EXPECT_DOUBLE_EQ(feed.MovedX(), 0);
    EXPECT_DOUBLE_EQ(feed.MovedY(), -30);
  }

  // Positions past the bottom of the screen, and past the smaller monitor's bottom (the screen goes
  // on below it): the server keeps the pointer at the bottom, and the drag goes as far.
  struct Beyond
  {
    const char* what;
    int x, toY, keptY;
  };
  const Beyond beyond[] = {
      {"the screen's bottom", 610, 1100, 1079},
      {"the smaller monitor's bottom", 2530, 1000, 719},
  };
  for (const Beyond& b : beyond)
  {
    SCOPED_TRACE(b.what);
    DragFeed feed(b.x, 458);
    feed.Device(b.x, b.toY, b.x, b.keptY);
    EXPECT_DOUBLE_EQ(feed.MovedX(), 0);
    EXPECT_DOUBLE_EQ(feed.MovedY(), b.keptY - 458);
    EXPECT_EQ(feed.DueWarp(), "");
  }
}

TEST(LockedPointerDrag, WarpsMoveNothingWhereverTheyLandAndAMotionDeliveredAfterOneKeepsItsOffset)
{
  // A mouse 20 rows down into the larger monitor's bottom margin, warped; then what comes; then
  // the mouse 3 right and 10 up. The editor's warp moves nothing; another client's (a tool that
  // puts the pointer somewhere by warping it, as xdotool does) is a position the user gave.
  enum LateMotion
  {
    kNone,
    kBeforeTheWarps, // a motion the server computed before the warp, sent before the warp's motion
    kAfterTheWarps,  // ... and after it
  };
  struct Case
  {
    const char* what;
    int warpX, warpY; // where the warp's motion says the pointer went
    LateMotion late;
    bool otherClientsWarp; // another client warps the pointer meanwhile
  };
  const Case cases[] = {
      {"the warp lands where asked", 960, 540, kNone, false},
      {"the server moves the warp elsewhere (a barrier, a gap)", 900, 700, kNone, false},
      {"a late motion before the warp's", 960, 540, kBeforeTheWarps, false},
      {"a late motion after the warp's", 960, 540, kAfterTheWarps, false},
      {"another client warps the pointer too", 960, 540, kNone, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    DragFeed feed(610, 930);
    feed.Device(0, 20, 610, 950);
    int x = 0, y = 0;
    ASSERT_TRUE(feed.Warp(x, y));
    int fromX = c.warpX, fromY = c.warpY;
    // The late motion, from 950 by 20 more, carries the warp's serial or a later one.
    if (c.late == kBeforeTheWarps) feed.Device(0, 20, 610, 970);
    feed.Motion(c.warpX, c.warpY);
    if (c.late == kAfterTheWarps)
    {
      feed.Device(0, 20, 610, 970);
      fromX = 610, fromY = 970;
    }
    // From the device's last position, wherever the editor's warp put the pointer.
    int warpedByOtherX = 0, warpedByOtherY = 0;
    if (c.otherClientsWarp)
    {
      warpedByOtherX = 100 - 610;
      warpedByOtherY = 100 - (c.late != kNone ? 970 : 950);
      feed.Motion(100, 100);
      fromX = fromY = 100;
    }
    feed.Device(3, -10, fromX + 3, fromY - 10);
    EXPECT_DOUBLE_EQ(feed.MovedX(), 3 + warpedByOtherX);
    EXPECT_DOUBLE_EQ(feed.MovedY(), 20 + (c.late != kNone ? 20 : 0) - 10 + warpedByOtherY);
  }

  // A device's raw motion that made no motion of the pointer, then another client's warp with the
  // same serial, later: the warp is not the device's offset but a position of its own.
  DragFeed held(610, 1079);
  held.Raw(0, 10);
  held.Tick();
  held.Motion(610, 500);
  EXPECT_DOUBLE_EQ(held.MovedY(), 500 - 1079);
}

TEST(LockedPointerDrag, AMotionThatFitsNeitherReadingGoesByTheDevicesAxes)
{
  // A pen tablet: positions in its own units, not the screen's. A mouse held by a pointer barrier
  // at x = 700: the pointer stays short of where the offset would take it.
  DragFeed tablet(610, 458);
  tablet.Device(20000, 30000, 610, 400, true);
  tablet.Device(20000, 29000, 610, 380, true);
  EXPECT_DOUBLE_EQ(tablet.MovedY(), -78);
  EXPECT_EQ(tablet.DueWarp(), "");

  DragFeed barrier(690, 458);
  barrier.Device(30, 0, 700, 458);
  barrier.Device(30, 0, 700, 458);
  EXPECT_DOUBLE_EQ(barrier.MovedX(), 60);
}

TEST(LockedPointerDrag, WithoutRawMotionTheChangesOfPositionCountAndThePointerIsNotWarped)
{
  // Motions the server made before it read the request for raw motion.
  DragFeed early(610, 458);
  early.Motion(610, 440, kRawSerial - 1);
  early.Motion(610, 420, kRawSerial - 1);
  EXPECT_DOUBLE_EQ(early.MovedY(), -38);

  // A server without XInput 2.1: the drag stops at the edge, but never jumps.
  DragFeed none(610, 930, false);
  none.Motion(610, 1000);
  none.Motion(610, 1079);
  none.Motion(610, 1079);
  EXPECT_DOUBLE_EQ(none.MovedY(), 149);
  EXPECT_EQ(none.DueWarp(), "");
}

} // namespace
