// The in-window message box: it returns at once, takes all input while it shows, closes with
// Return, Escape or OK, and boxes asked for meanwhile wait their turn.
#include "platform/graphics/IMessageBoxControl.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
class MessageBoxTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mControl = new RecordingControl(IRECT(0, 0, 420, 400), 0);
    mGraphics->AttachControl(mControl);
  }

  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
  RecordingControl* mControl = nullptr;
};

std::string AboutLikeText()
{
  std::string text;
  for (int i = 0; i < 18; ++i)
    text += "Line " + std::to_string(i) + ": some facts about this instance\n";
  return text;
}
} // namespace

TEST_F(MessageBoxTest, TheBoxTakesAllInputUntilItIsClosed)
{
  std::vector<EMsgBoxResult> results;
  EXPECT_EQ(mGraphics->ShowMessageBox("First line\nSecond line", "About", kMB_OK,
                                      [&](EMsgBoxResult r) { results.push_back(r); }),
            kNoResult);
  ASSERT_TRUE(mGraphics->IsMessageBoxShowing());

  mGraphics->OnMouseDown(5, 5, IMouseMod(true));
  mGraphics->OnMouseUp(5, 5, IMouseMod(true));
  mGraphics->OnMouseDblClick(5, 5, IMouseMod(true));
  mGraphics->OnMouseDrag(6, 6, 1, 1, IMouseMod(true));
  mGraphics->OnMouseWheel(5, 5, IMouseMod(), 1.f);
  EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress("a", kVKNone)));
  EXPECT_TRUE(mControl->mEvents.empty());
  EXPECT_TRUE(mGraphics->IsMessageBoxShowing());
  EXPECT_TRUE(results.empty());

  EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress("", kVKReturn)));
  EXPECT_FALSE(mGraphics->IsMessageBoxShowing());
  EXPECT_EQ(results, std::vector<EMsgBoxResult>{kOK});

  // Afterwards input reaches the controls again.
  mGraphics->OnMouseDown(5, 5, IMouseMod(true));
  EXPECT_EQ(mControl->mEvents, std::vector<std::string>{"down"});
}

TEST_F(MessageBoxTest, BoxesWaitTheirTurnAndEscapeOrOKCloseThem)
{
  std::vector<std::string> closed;
  mGraphics->ShowMessageBox("one", "A", kMB_OK, [&](EMsgBoxResult) { closed.push_back("A"); });
  mGraphics->ShowMessageBox("two", "B", kMB_OK, [&](EMsgBoxResult) { closed.push_back("B"); });
  mGraphics->ShowMessageBox("three", "C", 0); // the editor interface's form
  EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress("", kVKEscape)));
  EXPECT_EQ(closed, std::vector<std::string>{"A"});
  ASSERT_TRUE(mGraphics->IsMessageBoxShowing());

  // The second box closes by a press on its OK button; a press beside it does nothing.
  mGraphics->DrawDirty();
  mGraphics->OnMouseDown(2, 2, IMouseMod(true));
  EXPECT_TRUE(mGraphics->IsMessageBoxShowing());
  // Find the button: the box is centred, its button at the bottom right of the panel.
  bool closedByButton = false;
  for (float y = 399; y > 0 && !closedByButton; y -= 2)
    for (float x = 419; x > 0 && !closedByButton; x -= 2)
    {
      const size_t before = closed.size();
      mGraphics->OnMouseDown(x, y, IMouseMod(true));
      closedByButton = closed.size() > before;
    }
  EXPECT_TRUE(closedByButton);
  EXPECT_EQ(closed, (std::vector<std::string>{"A", "B"}));
  EXPECT_TRUE(mGraphics->IsMessageBoxShowing()); // "C"
  EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress("", kVKReturn)));
  EXPECT_FALSE(mGraphics->IsMessageBoxShowing());
}

TEST_F(MessageBoxTest, ALongMessageFitsTheEditorAndLinesBreakAtLineFeeds)
{
  auto g = MakeGraphics(mDelegate, 420, 400, 0.5f);
  IMessageBoxControl box;
  box.SetAttached(g.get(), &mDelegate, kNoTag, "");
  box.Show(AboutLikeText().c_str(), "About", nullptr);
  EXPECT_EQ(box.GetLines().size(), 18u); // the final line feed makes no empty line
  EXPECT_TRUE(g->GetBounds().Contains(box.GetPanelRect()));
  EXPECT_TRUE(box.GetPanelRect().Contains(box.GetButtonRect()));
  // At half size the box fills the editor in compact form instead of shrinking its text to a few
  // pixels: the 13-unit body text stays at least 8 device pixels high.
  EXPECT_GE(13.f * box.GetBoxScale() * g->GetTotalScale(), 8.f);

  // A message that cannot fit at full size shrinks as a whole.
  std::string tall;
  for (int i = 0; i < 40; ++i)
    tall += "Line " + std::to_string(i) + "\n";
  auto full = MakeGraphics(mDelegate, 420, 400, 1.f);
  box.SetAttached(full.get(), &mDelegate, kNoTag, "");
  box.Show(tall.c_str(), "Tall", nullptr);
  EXPECT_LT(box.GetBoxScale(), 1.f);
  EXPECT_TRUE(full->GetBounds().Contains(box.GetPanelRect()));
  box.SetAttached(g.get(), &mDelegate, kNoTag, "");

  box.Show(
      "Line with an empty line after it\n\nand a very long line that cannot possibly fit into the width of "
      "this editor without being wrapped at its spaces",
      "", nullptr);
  ASSERT_GE(box.GetLines().size(), 4u);
  EXPECT_EQ(box.GetLines()[1], "");
  EXPECT_EQ(box.GetLines()[2].rfind("and a very long line", 0), 0u);
}

TEST_F(MessageBoxTest, TheBoxDrawsOverTheDimmedEditor)
{
  mGraphics->DrawDirty();
  const IColor before = PixelAtUnits(*mGraphics, 3, 3);
  mGraphics->ShowMessageBox("Text", "Caption", 0);
  mGraphics->DrawDirty();
  const IColor dimmed = PixelAtUnits(*mGraphics, 3, 3);
  EXPECT_LT(dimmed.R, before.R);
  mGraphics->OnKeyDown(IKeyPress("", kVKEscape));
  mGraphics->DrawDirty();
  EXPECT_TRUE(Near(PixelAtUnits(*mGraphics, 3, 3), before));
}
