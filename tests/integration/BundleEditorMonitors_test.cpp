// The editor's pointer on a desk of two monitors of different sizes, through the bundle, on an X
// server that keeps the pointer on its monitors as Xorg does on a real desk (Xvfb keeps it only on
// its screen): a knob drag goes on past the edges of the monitor the editor is on, the smaller one
// too, where the screen goes on further than the monitor.
#include "core/CorvelV2Params.h"
#include "tests/integration/BundleEditorSession.h"
#include "tests/support/XorgDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace bundleeditor;
using corvelhost::MovePace;
using corvelhost::PointerMotion;
using corveltest::MonitorArea;

namespace
{

// A laptop's screen to the right of a larger monitor, their tops in line: the screen is 3200 x
// 1080, and below the smaller monitor lie 360 rows of it that no monitor shows.
constexpr MonitorArea kLarger{0, 0, 1920, 1080};
constexpr MonitorArea kSmaller{1920, 0, 1280, 720};

// "Slope" (0 to 100) sweeps its range over four times its 254 units, ten times that with Shift.
constexpr double kShiftedSlopePerUnit = 100.0 / (4 * 254) / 10;

class BundleEditorMonitors : public BundleEditorTest
{
protected:
  std::string EnsureDisplay(std::string& error) override
  {
    const std::string display = corveltest::EnsureXorgDisplay(&error);
    if (display.empty() || !corveltest::SetMonitors({kLarger, kSmaller}, error)) return "";
    return display;
  }

  static bool On(const MonitorArea& m, int x, int y)
  {
    return x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
  }
};

TEST_F(BundleEditorMonitors, AKnobDragGoesOnPastTheEdgesOfTheMonitorTheEditorIsOn)
{
  // The report's case: the editor at 400,200 of a monitor, a press on "Slope" with Shift, 60
  // movements of a mouse by 10 pixels down (or up), release. The hidden pointer is put back in the
  // middle of the editor's monitor whenever it nears one of that monitor's edges.
  struct Case
  {
    const char* what;
    MonitorArea monitor;
    int stepY;
  };
  const Case cases[] = {
      {"the smaller monitor, down", kSmaller, 10},
      {"the smaller monitor, up", kSmaller, -10},
      {"the larger monitor, down", kLarger, 10},
  };
  constexpr int kSteps = 60;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    corvelhost::EditorOpenOptions options;
    options.windowX = c.monitor.x + 400;
    options.windowY = c.monitor.y + 200;
    S().Open(options);
    S().Set(kSlope, 50.0);
    std::string error;
    ASSERT_TRUE(S().Editor().Press(kSlopeKnob.x, kSlopeKnob.y, error, corvelhost::kShift)) << error;
    // Where the pointer is after each movement, once the editor has handled it.
    std::vector<std::pair<int, int>> seen;
    for (int step = 0; step < kSteps; ++step)
    {
      ASSERT_TRUE(S().Editor().MoveAlong({{0, static_cast<double>(c.stepY)}}, PointerMotion::kRelative,
                                         MovePace::kStepByStep, error))
          << error;
      int x = 0, y = 0;
      ASSERT_TRUE(S().Editor().PointerScreenPosition(x, y, error)) << error;
      seen.emplace_back(x, y);
    }
    ASSERT_TRUE(S().Editor().Release(error)) << error;
    // Every movement reached the knob: up is more.
    EXPECT_NEAR(S().Get(kSlope), 50.0 - kSteps * c.stepY * kShiftedSlopePerUnit, 0.005);
    const std::pair<int, int> middle{c.monitor.x + c.monitor.width / 2, c.monitor.y + c.monitor.height / 2};
    EXPECT_NE(std::find(seen.begin(), seen.end(), middle), seen.end())
        << "the pointer was never put back in the middle of the editor's monitor";
    const auto off = std::find_if(seen.begin(), seen.end(),
                                  [&](const auto& p) { return !On(c.monitor, p.first, p.second); });
    EXPECT_EQ(off, seen.end()) << "the pointer left the editor's monitor for " << off->first << ","
                               << off->second;
    S().Close();
  }
}

} // namespace
