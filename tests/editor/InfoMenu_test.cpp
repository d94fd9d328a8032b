// The plug-in menu button: the items, their order, checks and submenu as the product builds them;
// what each item does (actions raised, parameters toggled and set, files and pages opened through
// a recording stand-in for xdg-open); the optional items left out; dismissal; the hover frame.
#include "editor/IBInfoMenuOV.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/support/MenuChoice.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace graphicstest;
using corveltest::RecordingOpener;

namespace
{
// FakeDelegate's parameter 3 "Switch" (Off/On) stands for "Toggle Tooltips"; this fixture adds 4
// "Auto" (Off/On) for "Online Update Check".
constexpr int kTooltipsParam = 3;
constexpr int kAutoUpdateParam = 4;
constexpr int kAbout = 16, kUpdate = 17, kSaveDefault = 21, kResetScale = 24, kMinScale = 25,
              kFixedScale = 26;
constexpr const char* kChangelog = "https://maker.example/products/corvel#Changelog";

class InfoMenu : public testing::Test
{
protected:
  void SetUp() override
  {
    mDelegate.mParams.push_back(std::make_unique<IParam>());
    mDelegate.mParams.back()->InitEnum("Auto", 1, 2, "", 0, "", {"Off", "On"});
    mDelegate.mParams[kTooltipsParam]->Set(1.0);
    mFixedScale.InitEnum(
        "Fixed GUI Scale", 2, 11, "", 0, "",
        {"50%", "75%", "100%", "125%", "150%", "175%", "200%", "225%", "250%", "275%", "300%"});
    WriteStrip(mFolder.Path() + "/menu.png", 24, 24, 1, {kNormal, kHover});
    mGraphics = MakeGraphics(mDelegate, 420, 400);
    mGraphics->SetResourceFolder(mFolder.Path());
    mGraphics->AttachPopupMenuControl(DefaultLabelText(), IRECT());
    mGraphics->EnableMouseOver(true);
  }

  // The button as the product's layout makes it, with the given update action and data folder.
  IBInfoMenuOV* Attach(int updateActionId = kUpdate, const std::string& dataFolder = "/data/CorvelV2")
  {
    mButton =
        new IBInfoMenuOV(mDelegate, 7, 7, mGraphics->LoadBitmap("menu.png", 2), kAbout, updateActionId,
                         dataFolder, kChangelog, kTooltipsParam, kAutoUpdateParam, -1, -1, kResetScale,
                         kMinScale, {}, {kSaveDefault}, {"Save to default"}, {&mFixedScale}, kFixedScale);
    mGraphics->AttachControl(mButton, 1);
    return mButton;
  }

  void ClickButton()
  {
    mGraphics->OnMouseMove(19.f, 19.f, IMouseMod());
    mGraphics->OnMouseDown(19.f, 19.f, IMouseMod(true));
    mGraphics->OnMouseUp(19.f, 19.f, IMouseMod(true));
  }

  IPopupMenuControl& Popup() { return *mGraphics->GetPopupMenuControl(); }

  int IndexOf(const char* text)
  {
    const int index = corveltest::MenuItemIndex(mButton->GetMenu(), text);
    EXPECT_GE(index, 0) << "no item " << text;
    return index;
  }

  // Opens the menu and chooses an item, or an entry of the item's submenu, with the mouse.
  void Choose(const char* text, const char* subText = nullptr)
  {
    ClickButton();
    corveltest::ChooseFromOpenMenu(*mGraphics, text, subText);
  }

  std::vector<int> Actions() const
  {
    std::vector<int> ids;
    for (const auto& change : mDelegate.mChanges)
      if (change.first >= 16) ids.push_back(change.first);
    return ids;
  }

  const IColor kNormal{255, 70, 80, 90};
  const IColor kHover{255, 170, 180, 190};
  TempFolder mFolder;
  FakeDelegate mDelegate;
  IParam mFixedScale;
  std::unique_ptr<IGraphics> mGraphics;
  IBInfoMenuOV* mButton = nullptr;
};

// An item as seen in the menu: its text, "-" for a separator, "[x]" after a checked one and the
// submenu's items in braces.
std::vector<std::string> Describe(const IPopupMenu& menu)
{
  std::vector<std::string> items;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    const IPopupMenu::Item* item = menu.GetItem(i);
    if (item->GetIsSeparator())
    {
      items.push_back("-");
      continue;
    }
    std::string text = item->GetText();
    if (item->GetChecked()) text += " [x]";
    if (const IPopupMenu* submenu = item->GetSubmenu())
    {
      text += " {";
      for (const std::string& sub : Describe(*submenu))
        text += sub + ",";
      text += "}";
    }
    items.push_back(text);
  }
  return items;
}
} // namespace

TEST_F(InfoMenu, TheMenuHasTheProductsItemsInOrderWithTheirChecks)
{
  Attach();
  ClickButton();
  ASSERT_TRUE(mGraphics->IsPopupMenuShowing());
  EXPECT_EQ(Popup().GetPanelMenu(0), &mButton->GetMenu());
  const std::vector<std::string> expected = {
      ">> Plugin menu <<",
      "-",
      "About ...",
      "-",
      "Open manual ...",
      "Changelog ...",
      "Check for update ...",
      "Check for updates automatically [x]",
      "-",
      "Open data folder ...",
      "-",
      "Tooltips [x]",
      "-",
      "Reset GUI scale",
      "Set min GUI scale",
      "-",
      "Fixed GUI Scale {50%,75%,100%,125%,150%,175%,200%,225%,250%,275%,300%,}",
      "-",
      "Save to default",
  };
  EXPECT_EQ(Describe(mButton->GetMenu()), expected);
  for (int i = 0; i < mButton->GetMenu().NItems(); ++i)
    EXPECT_TRUE(mButton->GetMenu().GetItem(i)->GetEnabled()) << i;
}

TEST_F(InfoMenu, ChecksFollowTheValuesAtTheTimeOfTheClick)
{
  Attach();
  mDelegate.mParams[kTooltipsParam]->Set(0.0);
  mDelegate.mParams[kAutoUpdateParam]->Set(0.0);
  ClickButton();
  EXPECT_FALSE(mButton->GetMenu().IsItemChecked(IndexOf("Tooltips")));
  EXPECT_FALSE(mButton->GetMenu().IsItemChecked(IndexOf("Check for updates automatically")));
  Popup().Dismiss();
  mDelegate.mParams[kAutoUpdateParam]->Set(1.0);
  ClickButton();
  EXPECT_TRUE(mButton->GetMenu().IsItemChecked(IndexOf("Check for updates automatically")));
}

TEST_F(InfoMenu, ActionItemsRaiseTheirIdsAsEditorRequests)
{
  Attach();
  struct Case
  {
    const char* text;
    std::vector<int> raised;
  };
  const Case cases[] = {
      {"About ...", {kAbout}},
      {"Check for update ...", {kUpdate}},
      {"Reset GUI scale", {kResetScale}},
      {"Set min GUI scale", {kMinScale}},
      {"Save to default", {kSaveDefault}},
      {">> Plugin menu <<", {}},
  };
  for (const Case& c : cases)
  {
    mDelegate.mChanges.clear();
    Choose(c.text);
    EXPECT_EQ(Actions(), c.raised) << c.text;
    for (const auto& change : mDelegate.mChanges)
      EXPECT_EQ(change.second, kParamSourceUI);
    EXPECT_TRUE(mDelegate.mUIEdits.empty()) << c.text;
  }
}

TEST_F(InfoMenu, TogglesFlipTheirParameterAsAnEditAndTheCheckFollows)
{
  Attach();
  struct Case
  {
    const char* text;
    int paramIdx;
  };
  for (const Case c :
       {Case{"Tooltips", kTooltipsParam}, Case{"Check for updates automatically", kAutoUpdateParam}})
  {
    IParam& param = *mDelegate.mParams[static_cast<size_t>(c.paramIdx)];
    ASSERT_EQ(param.Int(), 1);
    for (const int expected : {0, 1, 0})
    {
      mDelegate.mUIEdits.clear();
      mDelegate.mSentToEditor.clear();
      Choose(c.text);
      EXPECT_EQ(param.Int(), expected) << c.text;
      // The controls show it, the host hears it and the handler runs.
      ASSERT_EQ(mDelegate.mSentToEditor.size(), 1u);
      EXPECT_EQ(mDelegate.mSentToEditor[0], std::make_tuple(c.paramIdx, double(expected), false));
      ASSERT_EQ(mDelegate.mUIEdits.size(), 1u);
      EXPECT_EQ(mDelegate.mUIEdits[0].paramIdx, c.paramIdx);
      EXPECT_DOUBLE_EQ(mDelegate.mUIEdits[0].normalized, expected);
      EXPECT_TRUE(mDelegate.mUIEdits[0].callHandler);
      ClickButton();
      EXPECT_EQ(mButton->GetMenu().IsItemChecked(IndexOf(c.text)), expected == 1) << c.text;
      Popup().Dismiss();
    }
  }
}

TEST_F(InfoMenu, AFixedScaleSetsTheMenuParameterAndRaisesItsIdEveryTime)
{
  Attach();
  mFixedScale.Set(6.0);
  Choose("Fixed GUI Scale", "100%");
  EXPECT_EQ(mFixedScale.Int(), 2);
  EXPECT_EQ(Actions(), std::vector<int>{kFixedScale});
  // The same entry again: raised again, although nothing changed.
  Choose("Fixed GUI Scale", "100%");
  EXPECT_EQ(Actions(), (std::vector<int>{kFixedScale, kFixedScale}));
  Choose("Fixed GUI Scale", "300%");
  EXPECT_EQ(mFixedScale.Int(), 10);
  // The fixed scale is no host parameter: the host hears no edit of it.
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
  // And its submenu never shows a check.
  ClickButton();
  const IPopupMenu* submenu = mButton->GetMenu().GetItem(IndexOf("Fixed GUI Scale"))->GetSubmenu();
  for (int i = 0; i < submenu->NItems(); ++i)
    EXPECT_FALSE(submenu->IsItemChecked(i)) << i;
}

TEST_F(InfoMenu, DismissingTheMenuChangesNothing)
{
  Attach();
  ClickButton();
  ASSERT_TRUE(mGraphics->IsPopupMenuShowing());
  const IRECT panel = Popup().GetPanelRect(0);
  ASSERT_LT(panel.R, 415.f);
  mGraphics->OnMouseDown(415.f, 300.f, IMouseMod(true)); // beside the menu
  mGraphics->OnMouseUp(415.f, 300.f, IMouseMod(true));
  EXPECT_FALSE(mGraphics->IsPopupMenuShowing());
  EXPECT_TRUE(mDelegate.mChanges.empty());
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
  EXPECT_EQ(mDelegate.mParams[kTooltipsParam]->Int(), 1);
}

TEST_F(InfoMenu, FilesAndPagesOpenWithTheDesktopOpener)
{
  RecordingOpener opener;
  Attach();
  Choose("Changelog ...");
  Choose("Open data folder ...");
  Choose("Open manual ...");
  const std::string manual =
      (std::filesystem::path(mFolder.Path()) / "CorvelV2 manual.pdf").lexically_normal().string();
  const std::vector<std::string> calls = opener.AllCalls();
  ASSERT_EQ(calls.size(), 3u);
  // Each opens by itself; the order of three separate processes is not fixed.
  EXPECT_NE(std::find(calls.begin(), calls.end(), kChangelog), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "/data/CorvelV2"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), manual), calls.end());
  EXPECT_EQ(mButton->GetManualPath(), manual);
  EXPECT_TRUE(Actions().empty());
}

TEST_F(InfoMenu, WithoutADataFolderTheManualAndTheDataFolderOpenNothing)
{
  RecordingOpener opener;
  Attach(kUpdate, "");
  Choose("Open manual ...");
  Choose("Open data folder ...");
  Choose("Changelog ...");
  EXPECT_EQ(opener.AllCalls(), std::vector<std::string>{kChangelog});
}

TEST_F(InfoMenu, WithoutAnUpdateActionThereIsNoUpdateItemAndTheChangelogStillOpens)
{
  RecordingOpener opener;
  Attach(-1);
  ClickButton();
  const std::vector<std::string> items = Describe(mButton->GetMenu());
  EXPECT_EQ(std::find(items.begin(), items.end(), "Check for update ..."), items.end());
  EXPECT_EQ(items[5], "Changelog ...");
  EXPECT_EQ(items[6], "Check for updates automatically [x]");
  Popup().Dismiss();
  Choose("Changelog ...");
  EXPECT_EQ(opener.AllCalls(), std::vector<std::string>{kChangelog});
}

TEST_F(InfoMenu, OptionalItemsLeftOutAndParameterSubmenusAdded)
{
  // No tooltips or automatic-update toggles, no scale actions, no extras or menu-only parameters;
  // instead a single parameter submenu ("Mode") and a list of them ("Switch").
  mButton = new IBInfoMenuOV(mDelegate, 7, 7, mGraphics->LoadBitmap("menu.png", 2), -1, -1, "/data",
                             kChangelog, -1, -1, 1, 30, -1, -1, {3}, {}, {}, {}, 26);
  mGraphics->AttachControl(mButton);
  mDelegate.mParams[1]->Set(1.0);
  ClickButton();
  const std::vector<std::string> expected = {
      ">> Plugin menu <<",
      "-",
      "About ...",
      "-",
      "Open manual ...",
      "Changelog ...",
      "-",
      "Open data folder ...",
      "-",
      "Mode {A,B [x],C,}",
      "-",
      "Reset GUI size",
      "-",
      "Switch {Off,On [x],}",
  };
  EXPECT_EQ(Describe(mButton->GetMenu()), expected);
  Popup().Dismiss();

  // A negative About id makes its item inert; "Reset GUI size" raises its id; the submenus set
  // their parameters, and choosing the current entry changes nothing.
  mDelegate.mChanges.clear();
  Choose("About ...");
  Choose("Reset GUI size");
  EXPECT_EQ(Actions(), std::vector<int>{30});
  Choose("Mode", "C");
  EXPECT_EQ(mDelegate.mParams[1]->Int(), 2);
  mDelegate.mUIEdits.clear();
  Choose("Switch", "On");
  EXPECT_TRUE(mDelegate.mUIEdits.empty());
  Choose("Switch", "Off");
  EXPECT_EQ(mDelegate.mParams[3]->Int(), 0);
  ASSERT_EQ(mDelegate.mUIEdits.size(), 1u);
  EXPECT_TRUE(mDelegate.mUIEdits[0].callHandler);
}

TEST_F(InfoMenu, TheButtonShowsTheHoverFrameWhileThePointerIsOverIt)
{
  Attach();
  auto pixel = [this]
  {
    mGraphics->DrawDirty();
    return PixelAtUnits(*mGraphics, 19.f, 19.f);
  };
  EXPECT_TRUE(Near(pixel(), kNormal));
  mGraphics->OnMouseMove(19.f, 19.f, IMouseMod());
  EXPECT_TRUE(Near(pixel(), kHover));
  mGraphics->OnMouseMove(200.f, 300.f, IMouseMod());
  EXPECT_TRUE(Near(pixel(), kNormal));
}
