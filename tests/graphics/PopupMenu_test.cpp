// The in-window popup menu: placement, keyboard and mouse navigation, submenus, and how the choice
// or the dismissal comes back to the control that asked.
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// Builds a key press with empty text, so only the virtual key code identifies it.
IKeyPress Key(int vk)
{
  return IKeyPress("", vk);
}

// Fixture that attaches the editor's popup menu control first, then a 24-unit button at 7,7 that
// asks for the menu and records the choice. The fixture's menu has indices One 0, separator 1, Two
// 2 (disabled), Three 3 (checked), More 4 (opens a submenu of A and B) and Four 5.
class PopupMenuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mGraphics->AttachPopupMenuControl(DefaultLabelText(), IRECT());
    mButton = new RecordingControl(IRECT(7, 7, 31, 31));
    mGraphics->AttachControl(mButton);
    // "One", separator, "Two" (disabled), "Three" (checked), "More" > {"A", "B"}, "Four"
    mMenu.AddItem("One");
    mMenu.AddSeparator();
    mMenu.AddItem("Two", -1, IPopupMenu::Item::kDisabled);
    mMenu.AddItem("Three", -1, IPopupMenu::Item::kChecked);
    auto sub = std::make_unique<IPopupMenu>();
    sub->AddItem("A");
    sub->AddItem("B");
    // The raw pointer is taken before the unique_ptr is moved into mMenu. From then on mMenu owns
    // the submenu, and the pointer is only used for comparison.
    mSubmenu = sub.get();
    mMenu.AddItem("More", std::move(sub));
    mMenu.AddItem("Four");
  }

  void Open() { mGraphics->CreatePopupMenu(*mButton, mMenu, mButton->GetRECT(), 0); }
  // Dereferences without a check. This depends on the popup control attached in SetUp.
  IPopupMenuControl& Popup() { return *mGraphics->GetPopupMenuControl(); }
  void Press(int vk) { EXPECT_TRUE(mGraphics->OnKeyDown(Key(vk))); }
  IRECT Item(int level, int item) { return Popup().GetItemRect(level, item); }

  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
  RecordingControl* mButton = nullptr;
  IPopupMenu mMenu;
  IPopupMenu* mSubmenu = nullptr;
};
} // namespace

TEST_F(PopupMenuTest, KeysMoveOverSeparatorsAndDisabledItemsAndReturnChooses)
{
  Open();
  EXPECT_TRUE(mGraphics->IsPopupMenuShowing());
  EXPECT_EQ(Popup().GetState(), IPopupMenuControl::kExpanded);
  // The first Down after opening highlights item 0. The next Down skips the separator (1) and the
  // disabled "Two" (2) and lands on 3. Down from the last item (5) wraps to 0, and Up from 0 wraps
  // to 5. The sequence ends on 3, "Three".
  const std::vector<std::pair<int, int>> steps = {{kVKDown, 0}, {kVKDown, 3}, {kVKDown, 4}, {kVKDown, 5},
                                                  {kVKDown, 0}, {kVKUp, 5},   {kVKUp, 4},   {kVKUp, 3}};
  for (const auto& [key, highlighted] : steps)
  {
    Press(key);
    EXPECT_EQ(Popup().GetHighlightedItem(0), highlighted);
  }
  Press(kVKReturn);
  EXPECT_FALSE(mGraphics->IsPopupMenuShowing());
  ASSERT_EQ(mButton->mSelections.size(), 1u);
  EXPECT_EQ(mButton->mSelections[0].first, &mMenu);
  EXPECT_EQ(mButton->mSelections[0].second, 0);
  // The chosen index is stored in the menu itself, which is how the control tells which item was
  // chosen.
  EXPECT_EQ(mMenu.GetChosenItemIdx(), 3);
}

TEST_F(PopupMenuTest, SubmenusOpenWithRightOrReturnAndCloseWithLeft)
{
  Open();
  // With nothing highlighted, Up starts from the last item.
  Press(kVKUp); // "Four"
  Press(kVKUp); // "More"
  Press(kVKRight);
  ASSERT_EQ(Popup().NPanels(), 2);
  EXPECT_EQ(Popup().GetPanelMenu(1), mSubmenu);
  EXPECT_EQ(Popup().GetHighlightedItem(1), 0);
  // Beside the parent, its first row level with the item.
  EXPECT_GE(Popup().GetPanelRect(1).L, Popup().GetPanelRect(0).R - 3.f);
  EXPECT_NEAR(Item(1, 0).T, Item(0, 4).T, 0.5f);
  Press(kVKLeft);
  EXPECT_EQ(Popup().NPanels(), 1);
  // Closing the submenu with Left leaves its parent item highlighted, so Return at once reopens
  // it.
  EXPECT_EQ(Popup().GetHighlightedItem(0), 4);
  Press(kVKReturn); // on a submenu item: opens it
  ASSERT_EQ(Popup().NPanels(), 2);
  Press(kVKDown);
  Press(kVKReturn);
  ASSERT_EQ(mButton->mSelections.size(), 1u);
  // A choice in a submenu reports the submenu, not the top menu, as the menu it came from.
  EXPECT_EQ(mButton->mSelections[0].first, mSubmenu);
  EXPECT_EQ(mSubmenu->GetChosenItemIdx(), 1);
}

TEST_F(PopupMenuTest, TheMouseHighlightsOpensSubmenusAndChooses)
{
  Open();
  const IRECT more = Item(0, 4);
  mGraphics->OnMouseMove(more.MW(), more.MH(), IMouseMod());
  EXPECT_EQ(Popup().GetHighlightedItem(0), 4);
  ASSERT_EQ(Popup().NPanels(), 2); // hovering a submenu item opens it
  const IRECT b = Item(1, 1);
  mGraphics->OnMouseMove(b.MW(), b.MH(), IMouseMod());
  EXPECT_EQ(Popup().GetHighlightedItem(1), 1);
  EXPECT_EQ(Popup().NPanels(), 2);

  // Pressing a disabled item or a separator does nothing; the menu stays.
  const IRECT two = Item(0, 2);
  // The move to the disabled "Two" highlights a different item of the top menu, and that alone
  // closes the submenu opened by hovering.
  mGraphics->OnMouseMove(two.MW(), two.MH(), IMouseMod());
  EXPECT_EQ(Popup().NPanels(), 1); // another item of the parent closes the submenu
  mGraphics->OnMouseDown(two.MW(), two.MH(), IMouseMod(true));
  mGraphics->OnMouseDown(Item(0, 1).MW(), Item(0, 1).MH(), IMouseMod(true));
  EXPECT_TRUE(mGraphics->IsPopupMenuShowing());
  EXPECT_TRUE(mButton->mSelections.empty());

  const IRECT four = Item(0, 5);
  mGraphics->OnMouseDown(four.MW(), four.MH(), IMouseMod(true));
  mGraphics->OnMouseUp(four.MW(), four.MH(), IMouseMod(true));
  ASSERT_EQ(mButton->mSelections.size(), 1u);
  EXPECT_EQ(mButton->mSelections[0].first, &mMenu);
  EXPECT_EQ(mMenu.GetChosenItemIdx(), 5);
}

TEST_F(PopupMenuTest, EscapeOrAPressOutsideDismissesAndTheControlHearsNull)
{
  // Runs the same checks for Escape and for a press at 400,380, which is outside both the menu and
  // the button. The selections are cleared each round so that each way is counted on its own.
  for (int way = 0; way < 2; ++way)
  {
    mButton->mSelections.clear();
    Open();
    if (way == 0)
      Press(kVKEscape);
    else
      mGraphics->OnMouseDown(400, 380, IMouseMod(true));
    EXPECT_FALSE(mGraphics->IsPopupMenuShowing());
    ASSERT_EQ(mButton->mSelections.size(), 1u);
    EXPECT_EQ(mButton->mSelections[0].first, nullptr);
    // The press that dismissed reached no control.
    EXPECT_TRUE(mButton->mEvents.empty());
  }
}

TEST_F(PopupMenuTest, ADoubleClickOnTheAskingControlOpensItsMenuAgain)
{
  // A control that opens the fixture menu on every mouse down, and that treats a double click as a
  // single click. When its menu is already showing, the double click therefore reopens it rather
  // than reaching the control as "dbl".
  class Opener : public RecordingControl
  {
  public:
    Opener(IPopupMenu& menu) : RecordingControl(IRECT(100, 100, 160, 126)), mMenu(menu)
    {
      SetMouseDblAsSingleClick(true);
    }
    void OnMouseDown(float x, float y, const IMouseMod& mod) override
    {
      RecordingControl::OnMouseDown(x, y, mod);
      GetUI()->CreatePopupMenu(*this, mMenu, mRECT, 0);
    }
    IPopupMenu& mMenu;
  };
  auto* opener = new Opener(mMenu);
  mGraphics->AttachControl(opener);
  mGraphics->OnMouseDown(110, 110, IMouseMod(true));
  mGraphics->OnMouseUp(110, 110, IMouseMod(true));
  EXPECT_TRUE(mGraphics->IsPopupMenuShowing());
  mGraphics->OnMouseDblClick(110, 110, IMouseMod(true));
  mGraphics->OnMouseUp(110, 110, IMouseMod(true));
  EXPECT_TRUE(mGraphics->IsPopupMenuShowing());
  // The second press reaches the control while its own menu is showing. The events list has both
  // downs.
  EXPECT_EQ(opener->mEvents, (std::vector<std::string>{"down", "up", "down", "up"}));
  // Reopening dismissed the first menu, which the control hears as a null menu, and the second
  // menu is still open.
  ASSERT_EQ(opener->mSelections.size(), 1u); // the first menu was dismissed
  EXPECT_EQ(opener->mSelections[0].first, nullptr);
}

TEST_F(PopupMenuTest, TheMenuOpensBelowItsControlElseAboveElseInsideShrunk)
{
  Open();
  // Below the button: the panel's top is the button's bottom (31) and its left edge is the
  // button's left edge (7).
  EXPECT_EQ(Popup().GetPanelRect(0).T, 31.f);
  EXPECT_EQ(Popup().GetPanelRect(0).L, 7.f);
  EXPECT_GE(Popup().GetPanelRect(0).W(), mButton->GetRECT().W());
  Press(kVKEscape);

  // Near the bottom: above the control.
  mGraphics->CreatePopupMenu(*mButton, mMenu, IRECT(380, 360, 410, 390), 0);
  const IRECT above = Popup().GetPanelRect(0);
  EXPECT_EQ(above.B, 360.f);
  // The editor is 420 wide and menus keep 2 units from its edges, so 418 is the rightmost allowed
  // edge.
  EXPECT_LE(above.R, 418.f); // moved left to stay inside
  Press(kVKEscape);

  // A long menu in a small editor shrinks until it fits, below nothing and above nothing.
  FakeDelegate delegate;
  // The editor is 200 by 150 and the menu has 20 items, so there is room neither below the button
  // (80 to 120, 60 to 80) nor above it. The panel scale must drop below 1 until even the last
  // item, index 19, lies inside the editor.
  auto small = MakeGraphics(delegate, 200, 150);
  auto* button = new RecordingControl(IRECT(80, 60, 120, 80));
  small->AttachControl(button);
  IPopupMenu longMenu;
  for (int i = 0; i < 20; ++i)
    longMenu.AddItem(("Entry number " + std::to_string(i)).c_str());
  small->CreatePopupMenu(*button, longMenu, button->GetRECT(), 0);
  IPopupMenuControl& popup = *small->GetPopupMenuControl();
  EXPECT_LT(popup.GetPanelScale(0), 1.f);
  EXPECT_TRUE(small->GetBounds().Contains(popup.GetPanelRect(0)));
  EXPECT_TRUE(small->GetBounds().Contains(popup.GetItemRect(0, 19)));
}

TEST_F(PopupMenuTest, ThePluginMenuOfTheProductFitsTheEditorAtFullSize)
{
  // Thirteen items and six separators in the label style, as the plug-in's own menu has.
  IPopupMenu menu;
  const char* items[] = {">> Plugin menu <<",
                         "About ...",
                         "Open manual ...",
                         "Changelog ...",
                         "Check for update ...",
                         "Check for updates automatically",
                         "Open data folder ...",
                         "Tooltips",
                         "Reset GUI scale",
                         "Set min GUI scale",
                         "Fixed GUI Scale",
                         "Save to default",
                         "Extra"};
  const std::vector<int> separatorsAfter = {0, 1, 5, 6, 7, 10};
  for (int i = 0; i < 13; ++i)
  {
    menu.AddItem(items[i]);
    if (std::find(separatorsAfter.begin(), separatorsAfter.end(), i) != separatorsAfter.end())
      menu.AddSeparator();
  }
  // Thirteen items plus separators after items 0, 1, 5, 6, 7 and 10 gives 19 entries, because
  // separators count as items.
  ASSERT_EQ(menu.NItems(), 19);
  mGraphics->CreatePopupMenu(*mButton, menu, mButton->GetRECT(), 0);
  // This menu must fit the 420 by 400 editor without shrinking, so the scale is exactly 1.
  EXPECT_EQ(Popup().GetPanelScale(0), 1.f);
  EXPECT_TRUE(mGraphics->GetBounds().Contains(Popup().GetPanelRect(0)));
  // Rows are tall enough for the 19-unit text.
  EXPECT_GE(Item(0, 0).H(), 19.f);
}

TEST_F(PopupMenuTest, AnEnumeratedParameterPromptsWithAValueMenuWithTheCurrentValueChecked)
{
  auto* selector = new RecordingControl(IRECT(15, 57, 75, 83), 1);
  mGraphics->AttachControl(selector);
  // Parameter 1 has three values (items A, B and C). Plain value 1 and normalised 0.5 both mean
  // the second value, so item 1 must come up checked.
  mDelegate.mParams[1]->Set(1.0);
  selector->SetValue(0.5);
  // The prompt is disabled by default, as the second half of this test shows. It has to be enabled
  // here for PromptUserInput to open the value menu.
  selector->SetDisablePrompt(false);
  selector->PromptUserInput(0);
  ASSERT_TRUE(mGraphics->IsPopupMenuShowing());
  IPopupMenu* menu = Popup().GetPanelMenu(0);
  ASSERT_EQ(menu->NItems(), 3);
  EXPECT_STREQ(menu->GetItemText(2), "C");
  EXPECT_FALSE(menu->IsItemChecked(0));
  EXPECT_TRUE(menu->IsItemChecked(1));
  const IRECT c = Item(0, 2);
  // The press alone chooses "C", index 2, which maps to normalised 1.0 and plain value 2.0. The
  // change reaches the delegate as a UI edit of parameter 1.
  mGraphics->OnMouseDown(c.MW(), c.MH(), IMouseMod(true));
  EXPECT_DOUBLE_EQ(selector->GetValue(), 1.0);
  ASSERT_FALSE(mDelegate.mUIEdits.empty());
  EXPECT_EQ(mDelegate.mUIEdits.back().paramIdx, 1);
  EXPECT_DOUBLE_EQ(mDelegate.mParams[1]->Value(), 2.0);

  // With the prompt disabled (the default), nothing opens.
  auto* quiet = new RecordingControl(IRECT(100, 57, 160, 83), 1);
  mGraphics->AttachControl(quiet);
  quiet->PromptUserInput(0);
  EXPECT_FALSE(mGraphics->IsPopupMenuShowing());
}

TEST_F(PopupMenuTest, WhileAMenuShowsNoOtherControlGetsTheMouseOrKeys)
{
  auto* other = new RecordingControl(IRECT(300, 300, 350, 350));
  mGraphics->AttachControl(other);
  Open();
  mGraphics->OnMouseWheel(320, 320, IMouseMod(), 1.f);
  mGraphics->OnMouseMove(320, 320, IMouseMod());
  // The key is reported as handled even though no other control sees it, so the menu swallows keys
  // it does not use.
  EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress("x", kVKNone)));
  EXPECT_TRUE(other->mEvents.empty());
  EXPECT_TRUE(mGraphics->IsPopupMenuShowing());
}

TEST_F(PopupMenuTest, ASubmenuOpensOnTheRightWhenItFitsElseOnTheLeftNeverOverTheParentsArrow)
{
  enum Side
  {
    // The three outcomes: to the right of the parent when it fits, to the left of the parent when
    // only that fits, or pushed to the editor's left edge when neither side has room.
    kRight,    // beside the parent, on its right
    kLeft,     // beside the parent, on its left
    kLeftEdge, // no room beside it on either side: at the editor's left edge
  };
  struct Case
  {
    const char* what;
    const char* firstItem;
    IRECT anchor;
    Side side;
  };
  const Case cases[] = {
      {"room on the right", "Short", IRECT(7, 7, 31, 31), kRight},
      {"a menu at the right edge", "Short", IRECT(380, 7, 404, 31), kLeft},
      {"a main menu as wide as the editor", "Check for updates automatically, every day", IRECT(7, 7, 31, 31),
       kLeftEdge},
  };
  // GetPadded with a negative amount shrinks the bounds by 2 units on each side, which gives the
  // area every panel must stay within.
  const IRECT area = mGraphics->GetBounds().GetPadded(-2.f); // menus keep 2 units from the edges
  for (const Case& c : cases)
  {
    IPopupMenu menu;
    menu.AddItem(c.firstItem);
    auto sub = std::make_unique<IPopupMenu>();
    sub->AddItem("50%");
    sub->AddItem("100%");
    menu.AddItem("More", std::move(sub));
    mGraphics->CreatePopupMenu(*mButton, menu, c.anchor, 0);
    // The first Down highlights "Short" (0), the second "More" (1), and Right opens its submenu.
    Press(kVKDown);
    Press(kVKDown);
    Press(kVKRight);
    ASSERT_EQ(Popup().NPanels(), 2) << c.what;
    const IRECT parent = Popup().GetPanelRect(0);
    const IRECT submenu = Popup().GetPanelRect(1);
    EXPECT_TRUE(area.Contains(submenu)) << c.what;
    switch (c.side)
    {
    case kRight:
      // On the right, the submenu's left edge overlaps the parent's right edge by exactly 2 units.
      // The left case mirrors this.
      EXPECT_NEAR(submenu.L, parent.R - 2.f, 1e-3) << c.what;
      break;
    case kLeft:
      EXPECT_NEAR(submenu.R, parent.L + 2.f, 1e-3) << c.what;
      break;
    case kLeftEdge:
      EXPECT_EQ(submenu.L, area.L) << c.what;
      // The parent item's arrow, at the right end of its row, and the panel's right edge stay in
      // sight.
      EXPECT_LT(submenu.R, Item(0, 1).R - 19.f) << c.what;
      break;
    }
    // Closes the menu before the local `menu` goes out of scope, so the next case starts with no
    // menu showing.
    Press(kVKEscape);
  }
}
