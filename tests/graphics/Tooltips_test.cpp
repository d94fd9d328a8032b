// Tooltips: shown after the pointer rested on a control for the hover delay, hidden when it moves
// on, and not at all while switched off; after a rescale or a menu chosen with keys, only for the
// control that is under the resting pointer now.
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/OverlayStyle.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

using namespace graphicstest;

namespace
{
class TooltipsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGraphics->SetClock([this] { return mNowMs; });
    mKnob = new RecordingControl(IRECT(100, 100, 160, 160), 0);
    mKnob->SetTooltip("Slope");
    mPlain = new RecordingControl(IRECT(200, 100, 260, 160));
    mGraphics->AttachControl(mKnob);
    mGraphics->AttachControl(mPlain);
    mGraphics->DrawDirty();
  }

  // Whether a tooltip shows: it draws a panel near the pointer, outside the control.
  bool TipDrawnAt(float x, float y)
  {
    mGraphics->DrawDirty();
    return !Near(PixelAtUnits(*mGraphics, x, y), IColor::FromRGB(0x1C2026), 6);
  }

  // The tooltip's panel in editor units (the box of its fill colour, which nothing else here
  // draws while no menu is open), or none.
  std::optional<IRECT> TipPanel()
  {
    mGraphics->DrawDirty();
    cairo_surface_t* buffer = mGraphics->GetBackBuffer();
    cairo_surface_flush(buffer);
    const unsigned char* data = cairo_image_surface_get_data(buffer);
    const int stride = cairo_image_surface_get_stride(buffer);
    const int w = cairo_image_surface_get_width(buffer);
    const int h = cairo_image_surface_get_height(buffer);
    const uint32_t fill =
        (OverlayStyle::kRaised.R << 16) | (OverlayStyle::kRaised.G << 8) | OverlayStyle::kRaised.B;
    int l = w, t = h, r = -1, b = -1;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFFFFFF) == fill)
        {
          l = std::min(l, x);
          t = std::min(t, y);
          r = std::max(r, x + 1);
          b = std::max(b, y + 1);
        }
    if (r < 0) return std::nullopt;
    const float s = mGraphics->GetTotalScale();
    return IRECT(l / s, t / s, r / s, b / s);
  }

  double mNowMs = 1000.0;
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
  RecordingControl* mKnob = nullptr;
  RecordingControl* mPlain = nullptr;
};
} // namespace

TEST_F(TooltipsTest, ATooltipShowsAfterTheHoverDelayAndGoesWhenThePointerLeaves)
{
  mGraphics->OnMouseMove(130, 130, IMouseMod());
  mNowMs += kTooltipDelayMs - 1.0;
  mGraphics->OnTimer();
  EXPECT_FALSE(TipDrawnAt(150, 168)); // below-right of the pointer
  mNowMs += 2.0;
  mGraphics->OnTimer();
  EXPECT_TRUE(TipDrawnAt(150, 168));
  IRECTList drawn;
  EXPECT_FALSE(mGraphics->DrawDirty(&drawn)); // shown once, then idle

  mGraphics->OnMouseMove(300, 300, IMouseMod());
  EXPECT_FALSE(TipDrawnAt(150, 168));

  // A control without tooltip shows none, however long the pointer rests.
  mGraphics->OnMouseMove(230, 130, IMouseMod());
  mNowMs += 5000.0;
  mGraphics->OnTimer();
  EXPECT_FALSE(TipDrawnAt(250, 168));
}

TEST_F(TooltipsTest, APressHidesTheTooltipAndTheSwitchTurnsThemOff)
{
  mGraphics->OnMouseMove(130, 130, IMouseMod());
  mNowMs += kTooltipDelayMs;
  mGraphics->OnTimer();
  ASSERT_TRUE(TipDrawnAt(150, 168));
  mGraphics->OnMouseDown(130, 130, IMouseMod(true));
  EXPECT_FALSE(TipDrawnAt(150, 168));
  mGraphics->OnMouseUp(130, 130, IMouseMod(true));

  mGraphics->EnableTooltips(false);
  EXPECT_FALSE(mGraphics->TooltipsEnabled());
  mGraphics->OnMouseMove(300, 300, IMouseMod());
  mGraphics->OnMouseMove(131, 131, IMouseMod());
  mNowMs += 10 * kTooltipDelayMs;
  mGraphics->OnTimer();
  EXPECT_FALSE(TipDrawnAt(151, 169));

  mGraphics->EnableTooltips(true);
  mGraphics->OnTimer();
  EXPECT_TRUE(TipDrawnAt(151, 169));
  mGraphics->EnableTooltips(false); // switching off hides one that shows
  EXPECT_FALSE(TipDrawnAt(151, 169));
}

namespace
{
// Laid out as the editor is: a background that takes the pointer where no control is, and a
// button at the top left with a long tooltip that opens a menu when pressed, as the plug-in menu
// button does.
class TooltipAfterMenuTest : public TooltipsTest
{
protected:
  void SetUp() override
  {
    mGraphics->AttachControl(
        new RecordingControl(mGraphics->GetBounds(), kNoParameter, IColor::FromRGB(0x1C2026)));
    TooltipsTest::SetUp();
    mButton = new RecordingControl(IRECT(7, 7, 31, 31));
    mButton->SetTooltip("Plugin info and options");
    mGraphics->AttachControl(mButton);
    mMenu.AddItem("Small");
    mMenu.AddItem("Large");
  }

  void Rest(double ms)
  {
    mNowMs += ms;
    mGraphics->OnTimer();
  }

  // The tip a pointer gets that moves to (x, y) from outside and rests there.
  std::optional<IRECT> TipOfARestingPointer(float x, float y)
  {
    mGraphics->OnMouseOut();
    mGraphics->OnMouseMove(x, y, IMouseMod());
    Rest(kTooltipDelayMs);
    return TipPanel();
  }

  RecordingControl* mButton = nullptr;
  IPopupMenu mMenu;
};

std::string DescribeRect(const std::optional<IRECT>& r)
{
  if (!r) return "none";
  return std::to_string(r->L) + "," + std::to_string(r->T) + " - " + std::to_string(r->R) + "," +
         std::to_string(r->B);
}

bool Same(const std::optional<IRECT>& a, const std::optional<IRECT>& b)
{
  if (!a || !b) return !a && !b;
  return std::abs(a->L - b->L) <= 1.f && std::abs(a->T - b->T) <= 1.f && std::abs(a->R - b->R) <= 1.f &&
         std::abs(a->B - b->B) <= 1.f;
}
} // namespace

TEST_F(TooltipAfterMenuTest, ARescaleOrAMenuChosenWithKeysLeavesOnlyTheTipOfTheControlUnderThePointer)
{
  enum class Rescale
  {
    kNone,
    kDrawScale2,   // the user's zoom, as "GUI Scale" sets it
    kScreenScale15 // the host's content scale
  };
  struct Case
  {
    const char* what;
    bool menu;      // the button's menu opened with a click and chosen with keys
    float movedToX; // where the pointer went meanwhile (over the menu or beside it), at scale 1
    float movedToY;
    Rescale rescale;
  };
  const std::vector<Case> cases = {
      {"resting on the button, zoomed", false, 20, 20, Rescale::kDrawScale2},
      {"resting on the button, new content scale", false, 20, 20, Rescale::kScreenScale15},
      {"menu, pointer left on the button, zoomed", true, 20, 20, Rescale::kDrawScale2},
      {"menu, pointer moved to where the button's tip lands on the knob, zoomed", true, 120, 100,
       Rescale::kDrawScale2},
      {"menu, pointer moved onto the knob", true, 130, 130, Rescale::kNone},
      {"menu, pointer moved to where the knob comes under it, zoomed", true, 300, 300, Rescale::kDrawScale2},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    mGraphics->Resize(420, 400, 1.f, false);
    mGraphics->SetScreenScale(1.f);
    mGraphics->OnMouseOut();
    mGraphics->OnMouseMove(20, 20, IMouseMod());
    Rest(kTooltipDelayMs);
    ASSERT_TRUE(TipPanel().has_value()); // the button's tip shows

    if (c.menu)
    {
      mGraphics->OnMouseDown(20, 20, IMouseMod(true));
      mGraphics->CreatePopupMenu(*mButton, mMenu, mButton->GetRECT());
      mGraphics->OnMouseUp(20, 20, IMouseMod(true));
    }
    mGraphics->OnMouseMove(c.movedToX, c.movedToY, IMouseMod());
    Rest(5 * kTooltipDelayMs);
    if (c.menu)
    {
      mGraphics->OnKeyDown(IKeyPress("", kVKDown));
      mGraphics->OnKeyDown(IKeyPress("", kVKReturn));
      ASSERT_FALSE(mGraphics->IsPopupMenuShowing());
      Rest(0);
      EXPECT_FALSE(TipPanel().has_value()) << "right after the menu closed";
    }

    // The pointer stays where it is on the screen; in editor units it moves by the scale.
    float ratio = 1.f;
    if (c.rescale == Rescale::kDrawScale2)
    {
      mGraphics->Resize(420, 400, 2.f, false);
      ratio = 0.5f;
    }
    else if (c.rescale == Rescale::kScreenScale15)
    {
      mGraphics->SetScreenScale(1.5f);
      ratio = 1.f / 1.5f;
    }
    Rest(0);
    EXPECT_FALSE(TipPanel().has_value()) << "right after";
    Rest(kTooltipDelayMs - 1.0);
    EXPECT_FALSE(TipPanel().has_value()) << "before the delay has passed again";
    Rest(1.0);
    const std::optional<IRECT> shown = TipPanel();
    const std::optional<IRECT> expected = TipOfARestingPointer(c.movedToX * ratio, c.movedToY * ratio);
    EXPECT_TRUE(Same(shown, expected))
        << "shown " << DescribeRect(shown) << ", expected " << DescribeRect(expected);
  }
}
