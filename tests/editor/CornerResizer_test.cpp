// The corner resize handle: its mode from the four action ids, what a press and a double click do
// in each mode, the ids raised when the editor's scale or size changes, its place in the corner and
// its hover frame.
#include "editor/IBCornerResizerControlOV.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;
using Mode = IBCornerResizerControlOV::EResizerMode;

namespace
{
// Action ids handed to the handle. The tests pass -1 for an id that is not set and expect these
// values to come back through the delegate.
constexpr int kSizeChanged = 30;
constexpr int kSizeReset = 31;
constexpr int kScaleChanged = 23;
constexpr int kScaleReset = 24;

// Every test starts from a 420 × 400 editor with mouse-over enabled, so the hover frame can show.
// Its resize-handle image has two frames, one filled with mNormal and one with mHover, which the
// hover test tells apart by pixel colour.
class CornerResizer : public testing::Test
{
protected:
  void SetUp() override
  {
    WriteStrip(mFolder.Path() + "/resize.png", 16, 16, 1, {mNormal, mHover});
    mGraphics = MakeGraphics(mDelegate, 420, 400);
    mGraphics->SetResourceFolder(mFolder.Path());
    // The limits are half and double of the 420 × 400 editor, so the 840 × 800 resize later lands
    // exactly on the maximum.
    mGraphics->SetSizeConstraints(210, 840, 200, 800);
    mGraphics->EnableMouseOver(true);
  }

  // Builds a handle over the editor's whole bounds with the four ids and attaches it with the
  // given graphics mode. The pointer is returned so a test can read the handle's rectangle.
  IBCornerResizerControlOV* Attach(int sizeChanged, int sizeReset, int scaleChanged, int scaleReset,
                                   EUIResizerMode graphicsMode = EUIResizerMode::Scale)
  {
    auto* handle =
        new IBCornerResizerControlOV(mGraphics->LoadBitmap("resize.png", 2), sizeChanged, sizeReset,
                                     scaleChanged, scaleReset, mGraphics->GetBounds(), 0.f, 0.f);
    mGraphics->AttachCornerResizer(handle, graphicsMode, false);
    return handle;
  }

  // Only the ids, in the order they were raised, with the source dropped.
  std::vector<int> RaisedIds() const
  {
    std::vector<int> ids;
    for (const auto& change : mDelegate.mChanges)
      ids.push_back(change.first);
    return ids;
  }

  // The event sequence of a double click, at a point inside the handle's 404–420 × 384–400
  // rectangle.
  void DoubleClickHandle(const IMouseMod& mod)
  {
    mGraphics->OnMouseDown(412.f, 392.f, mod);
    mGraphics->OnMouseUp(412.f, 392.f, mod);
    mGraphics->OnMouseDblClick(412.f, 392.f, mod);
    mGraphics->OnMouseUp(412.f, 392.f, mod);
  }

  const IColor mNormal{255, 60, 70, 80};
  const IColor mHover{255, 150, 160, 170};
  TempFolder mFolder;
  // Declared before mGraphics, so the graphics built against this delegate are destroyed while the
  // delegate still exists.
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics;
};
} // namespace

TEST_F(CornerResizer, TheModeFollowsFromWhichIdsAreSet)
{
  struct Case
  {
    int ids[4];
    Mode mode;
  };
  // A mode needs a complete pair of ids. One pair gives that mode and both pairs give
  // kResizerBoth. A half-set pair, even alongside a full pair, makes the whole handle inactive.
  const Case cases[] = {
      {{kSizeChanged, kSizeReset, kScaleChanged, kScaleReset}, Mode::kResizerBoth},
      {{kSizeChanged, kSizeReset, -1, -1}, Mode::kResizerSizeOnly},
      {{-1, -1, kScaleChanged, kScaleReset}, Mode::kResizerScaleOnly},
      {{kSizeChanged, -1, -1, -1}, Mode::kResizerInactive},
      {{-1, -1, kScaleChanged, -1}, Mode::kResizerInactive},
      {{kSizeChanged, kSizeReset, kScaleChanged, -1}, Mode::kResizerInactive},
      {{-1, -1, -1, -1}, Mode::kResizerInactive},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IBCornerResizerControlOV::ModeForIds(c.ids[0], c.ids[1], c.ids[2], c.ids[3]), c.mode)
        << c.ids[0] << "," << c.ids[1] << "," << c.ids[2] << "," << c.ids[3];
}

TEST_F(CornerResizer, APressSetsTheGraphicsModeByTheHandlesModeAndStartsTheGesture)
{
  const IMouseMod plain(true);
  const IMouseMod control(true, false, false, true);
  struct Case
  {
    int ids[4];
    IMouseMod mod;
    EUIResizerMode before;
    EUIResizerMode after;
  };
  // A single-mode handle forces its mode whatever the modifier. A handle with both modes picks
  // Size on a plain press and Scale with control.
  const Case cases[] = {
      {{-1, -1, kScaleChanged, kScaleReset}, plain, EUIResizerMode::Size, EUIResizerMode::Scale},
      {{-1, -1, kScaleChanged, kScaleReset}, control, EUIResizerMode::Size, EUIResizerMode::Scale},
      {{kSizeChanged, kSizeReset, -1, -1}, control, EUIResizerMode::Scale, EUIResizerMode::Size},
      {{kSizeChanged, kSizeReset, kScaleChanged, kScaleReset},
       plain,
       EUIResizerMode::Scale,
       EUIResizerMode::Size},
      {{kSizeChanged, kSizeReset, kScaleChanged, kScaleReset},
       control,
       EUIResizerMode::Size,
       EUIResizerMode::Scale},
      // An inactive handle leaves the mode as it was, but still starts a gesture in it.
      {{kSizeChanged, -1, -1, -1}, plain, EUIResizerMode::Size, EUIResizerMode::Size},
      {{kSizeChanged, -1, -1, -1}, plain, EUIResizerMode::Scale, EUIResizerMode::Scale},
  };
  for (const Case& c : cases)
  {
    // Fresh graphics for each case, so no earlier handle or mode carries over. SetUp's size limits
    // and mouse-over are not reapplied.
    mGraphics = MakeGraphics(mDelegate, 420, 400);
    mGraphics->SetResourceFolder(mFolder.Path());
    Attach(c.ids[0], c.ids[1], c.ids[2], c.ids[3], c.before);
    mGraphics->OnMouseDown(412.f, 392.f, c.mod);
    EXPECT_EQ(mGraphics->GetResizerMode(), c.after) << c.ids[0] << "," << c.ids[2] << " control " << c.mod.C;
    EXPECT_TRUE(mGraphics->GetResizingInProgress());
    mGraphics->OnMouseUp(412.f, 392.f, c.mod);
    EXPECT_FALSE(mGraphics->GetResizingInProgress());
  }
}

TEST_F(CornerResizer, AttachingAScaleOnlyHandleRaisesScaleChangedOnce)
{
  Attach(-1, -1, kScaleChanged, kScaleReset);
  // Attaching raises kScaleChanged exactly once, and its source is the UI.
  EXPECT_EQ(RaisedIds(), std::vector<int>{kScaleChanged});
  for (const auto& change : mDelegate.mChanges)
    EXPECT_EQ(change.second, kParamSourceUI);
}

TEST_F(CornerResizer, ADoubleClickRaisesTheResetOfItsModeAndResizesNothing)
{
  const IMouseMod plain(true);
  const IMouseMod control(true, false, false, true);
  struct Case
  {
    int ids[4];
    IMouseMod mod;
    std::vector<int> raised;
    EUIResizerMode mode;
  };
  // The reset id follows the mode the press picks, and an inactive handle raises nothing and stays
  // in the default Scale mode.
  const Case cases[] = {
      {{-1, -1, kScaleChanged, kScaleReset}, plain, {kScaleReset}, EUIResizerMode::Scale},
      {{-1, -1, kScaleChanged, kScaleReset}, control, {kScaleReset}, EUIResizerMode::Scale},
      {{kSizeChanged, kSizeReset, -1, -1}, plain, {kSizeReset}, EUIResizerMode::Size},
      {{kSizeChanged, kSizeReset, kScaleChanged, kScaleReset}, control, {kScaleReset}, EUIResizerMode::Scale},
      {{kSizeChanged, kSizeReset, kScaleChanged, kScaleReset}, plain, {kSizeReset}, EUIResizerMode::Size},
      {{kSizeChanged, -1, -1, -1}, plain, {}, EUIResizerMode::Scale},
  };
  for (const Case& c : cases)
  {
    // The editor is built at scale 1.5, so a reset performed by the handle itself would show in
    // the draw scale.
    mGraphics = MakeGraphics(mDelegate, 420, 400, 1.5f);
    mGraphics->SetResourceFolder(mFolder.Path());
    Attach(c.ids[0], c.ids[1], c.ids[2], c.ids[3]);
    // Clears the change that attaching may raise, so only the double click's ids are compared.
    mDelegate.mChanges.clear();
    DoubleClickHandle(c.mod);
    EXPECT_EQ(RaisedIds(), c.raised) << c.ids[0] << "," << c.ids[2] << " control " << c.mod.C;
    EXPECT_EQ(mGraphics->GetResizerMode(), c.mode);
    EXPECT_EQ(mGraphics->GetDrawScale(), 1.5f); // the action does the reset, not the handle
    EXPECT_EQ(mGraphics->Width(), 420);
  }
}

TEST_F(CornerResizer, EveryRescaleRaisesTheChangedIdOfTheGraphicsMode)
{
  Attach(kSizeChanged, kSizeReset, kScaleChanged, kScaleReset, EUIResizerMode::Scale);
  mDelegate.mChanges.clear();
  // In Scale mode a change of scale raises kScaleChanged, and after switching to Size a resize
  // raises kSizeChanged.
  mGraphics->Resize(420, 400, 2.f, false);
  EXPECT_EQ(RaisedIds(), std::vector<int>{kScaleChanged});

  mDelegate.mChanges.clear();
  mGraphics->SetResizerMode(EUIResizerMode::Size);
  mGraphics->Resize(500, 450, 2.f, false);
  EXPECT_EQ(RaisedIds(), std::vector<int>{kSizeChanged});

  // An inactive handle raises nothing.
  mGraphics = MakeGraphics(mDelegate, 420, 400);
  mGraphics->SetResourceFolder(mFolder.Path());
  Attach(kSizeChanged, -1, -1, -1);
  // The resize to 2× before clearing makes the checked resize a real change, from 2 back to 1.
  mGraphics->Resize(420, 400, 2.f, false);
  mDelegate.mChanges.clear();
  mGraphics->Resize(420, 400, 1.f, false);
  EXPECT_TRUE(mDelegate.mChanges.empty());
}

TEST_F(CornerResizer, TheHandleStaysInTheCornerAtTheSameSizeInEditorUnits)
{
  IBCornerResizerControlOV* handle = Attach(kSizeChanged, kSizeReset, -1, -1, EUIResizerMode::Size);
  // The handle is 16 units square in the bottom-right corner. It follows the corner to 840 × 800
  // and keeps the same size in editor units at scale 3.
  EXPECT_EQ(handle->GetRECT(), IRECT(404.f, 384.f, 420.f, 400.f));
  mGraphics->Resize(840, 800, 1.f, false);
  EXPECT_EQ(handle->GetRECT(), IRECT(824.f, 784.f, 840.f, 800.f));
  EXPECT_EQ(handle->GetTargetRECT(), handle->GetRECT());
  mGraphics->Resize(420, 400, 3.f, false);
  EXPECT_EQ(handle->GetRECT(), IRECT(404.f, 384.f, 420.f, 400.f));
}

TEST_F(CornerResizer, ItShowsTheHoverFrameWhileHoveredOrDragged)
{
  Attach(-1, -1, kScaleChanged, kScaleReset);
  // Redraws first, because the handle's pixel is read from the drawn surface.
  auto handlePixel = [this]
  {
    mGraphics->DrawDirty();
    return PixelAtUnits(*mGraphics, 412.f, 392.f);
  };
  EXPECT_TRUE(Near(handlePixel(), mNormal));
  mGraphics->OnMouseMove(412.f, 392.f, IMouseMod());
  // Hovering shows the second frame and the diagonal resize cursor. Moving away brings the first
  // frame back.
  EXPECT_TRUE(Near(handlePixel(), mHover));
  EXPECT_EQ(mGraphics->GetMouseCursor(), ECursor::SizeNWSE);
  mGraphics->OnMouseMove(200.f, 200.f, IMouseMod());
  EXPECT_TRUE(Near(handlePixel(), mNormal));

  // During a drag the hover frame stays, wherever the pointer goes.
  mGraphics->OnMouseMove(412.f, 392.f, IMouseMod());
  mGraphics->OnMouseDown(412.f, 392.f, IMouseMod(true));
  // The drag carries the pointer outside the handle and raises the draw scale above 1, yet the
  // hover frame remains.
  mGraphics->OnMouseDrag(500.f, 500.f, 88.f, 108.f, IMouseMod(true));
  EXPECT_GT(mGraphics->GetDrawScale(), 1.f);
  EXPECT_TRUE(Near(handlePixel(), mHover));
}
