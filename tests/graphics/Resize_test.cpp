// Size and scale: the scale limits, what a resize tells the controls and the host, and the corner
// handle's gesture.
#include "platform/graphics/ICornerResizerControl.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

TEST(Resize, TheScaleIsLimitedByTheConstraints)
{
  struct Case
  {
    float requested;
    float expected;
  };
  const std::vector<Case> cases = {{1.f, 1.f},   {4.f, 3.f}, {0.25f, 0.5f},
                                   {0.5f, 0.5f}, {3.f, 3.f}, {2.25f, 2.25f}};
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  g->SetScaleConstraints(3.f, 0.5f); // a reversed pair is taken in order
  EXPECT_EQ(g->GetMinScale(), 0.5f);
  EXPECT_EQ(g->GetMaxScale(), 3.f);
  for (const Case& c : cases)
  {
    g->Resize(420, 400, c.requested, false);
    EXPECT_EQ(g->GetDrawScale(), c.expected) << c.requested;
    EXPECT_EQ(g->PixelWidth(), static_cast<int>(std::lround(420 * c.expected)));
    EXPECT_EQ(cairo_image_surface_get_width(g->GetBackBuffer()), g->PixelWidth());
    EXPECT_EQ(cairo_image_surface_get_height(g->GetBackBuffer()), g->PixelHeight());
  }
  // Tightening the limits limits the current scale at once.
  g->Resize(420, 400, 3.f, false);
  g->SetScaleConstraints(0.5f, 2.f);
  EXPECT_EQ(g->GetDrawScale(), 2.f);
}

TEST(Resize, AChangeReachesEveryControlAndTheHostWhenAsked)
{
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  auto* control = new RecordingControl(IRECT(0, 0, 10, 10));
  g->AttachControl(control);
  std::vector<std::pair<int, int>> requests;
  bool hostAccepts = true;
  g->SetWindowSizeRequestFunc(
      [&](int w, int h)
      {
        requests.emplace_back(w, h);
        return hostAccepts;
      });
  g->DrawDirty();

  g->Resize(420, 400, 1.f, true); // no change: nothing happens
  EXPECT_TRUE(requests.empty());
  EXPECT_EQ(control->mRescales, 1);

  g->Resize(420, 400, 2.f, true);
  EXPECT_EQ(control->mRescales, 2);
  EXPECT_EQ(control->mResizes, 2);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0], std::make_pair(840, 800));
  EXPECT_TRUE(control->IsDirty()); // everything is drawn anew

  g->Resize(420, 400, 1.5f, false); // the host resized us: not asked again
  EXPECT_EQ(requests.size(), 1u);

  // A host that refuses the size: the editor goes back to the scale of the window it has.
  hostAccepts = false;
  g->Resize(420, 400, 2.5f, true);
  EXPECT_EQ(requests.size(), 2u);
  EXPECT_EQ(g->GetDrawScale(), 1.5f);
  EXPECT_EQ(g->PixelWidth(), 630);

  EXPECT_FLOAT_EQ(g->ScaleForPixelWidth(840), 2.f);
}

TEST(Resize, TheScreenScaleMultipliesThePixelsButNotTheDrawScale)
{
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  g->SetScreenScale(2.f);
  EXPECT_EQ(g->GetDrawScale(), 1.f);
  EXPECT_EQ(g->GetTotalScale(), 2.f);
  EXPECT_EQ(g->PixelWidth(), 840);
  EXPECT_FLOAT_EQ(g->ScaleForPixelWidth(1260), 1.5f);
  g->SetScreenScale(0.f); // ignored
  EXPECT_EQ(g->GetScreenScale(), 2.f);
}

TEST(Resize, DraggingTheCornerHandleScalesTheEditor)
{
  FakeDelegate delegate;
  auto g = MakeGraphics(delegate);
  g->SetScaleConstraints(0.5f, 3.f);
  g->EnableMouseOver(true);
  auto* handle = new ICornerResizerControl(g->GetBounds(), 16.f);
  g->AttachCornerResizer(handle, EUIResizerMode::Scale, false);
  EXPECT_EQ(handle->GetRECT(), IRECT(404, 384, 420, 400));
  std::vector<std::pair<int, int>> requests;
  g->SetWindowSizeRequestFunc(
      [&](int w, int h)
      {
        requests.emplace_back(w, h);
        return true;
      });

  g->OnMouseMove(412, 392, IMouseMod());
  EXPECT_EQ(g->GetMouseCursor(), ECursor::SizeNWSE);
  EXPECT_TRUE(handle->GetMouseIsOver());
  g->OnMouseDown(412, 392, IMouseMod(true));
  EXPECT_TRUE(g->GetResizingInProgress());
  // Twice as far from the origin: twice the scale. The drag arrives in the old scale's units.
  g->OnMouseDrag(824, 784, 412, 392, IMouseMod(true));
  EXPECT_NEAR(g->GetDrawScale(), 2.f, 1e-4f);
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests.back(), std::make_pair(840, 800));
  // The handle stays in the corner in editor units.
  EXPECT_EQ(handle->GetRECT(), IRECT(404, 384, 420, 400));
  // Far beyond the limit: held at the upper limit.
  g->OnMouseDrag(420 * 2, 400 * 2, 10, 10, IMouseMod(true));
  EXPECT_EQ(g->GetDrawScale(), 3.f);
  g->OnMouseUp(410, 390, IMouseMod(true));
  EXPECT_FALSE(g->GetResizingInProgress());

  // A double click returns to the initial size at scale 1.
  g->OnMouseDblClick(410, 390, IMouseMod(true));
  EXPECT_EQ(g->GetDrawScale(), 1.f);
  g->OnMouseUp(410, 390, IMouseMod(true));

  // Size mode: the editor grows at the same scale, within the size limits, and the handle follows.
  g->SetSizeConstraints(210, 840, 200, 800);
  g->SetResizerMode(EUIResizerMode::Size);
  g->OnMouseDown(412, 392, IMouseMod(true));
  g->OnMouseDrag(832, 792, 420, 400, IMouseMod(true));
  g->OnMouseUp(832, 792, IMouseMod(true));
  EXPECT_EQ(g->Width(), 840);
  EXPECT_EQ(g->Height(), 800);
  EXPECT_EQ(g->GetDrawScale(), 1.f);
  EXPECT_EQ(handle->GetRECT(), IRECT(824, 784, 840, 800));
}
