// When the editor loses the keyboard (the user went on in the host), what needed the keys closes
// without acting: a text entry is cancelled, a menu dismissed. A message box stays to be read.
#include "platform/graphics/IPopupMenu.h"
#include "platform/graphics/IPopupMenuControl.h"
#include "platform/graphics/ITextEntryControl.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

TEST(KeyboardLoss, AnEntryIsCancelledAMenuDismissedAndABoxStays)
{
  FakeDelegate delegate;
  std::unique_ptr<IGraphics> graphics = MakeGraphics(delegate);
  graphics->AttachTextEntryControl();
  graphics->AttachPopupMenuControl(DefaultLabelText(), IRECT());
  auto* field = new RecordingControl(IRECT(82, 57, 144, 83), 2);
  field->SetDisablePrompt(false);
  graphics->AttachControl(field);
  delegate.mParams[2]->Set(1000.0);
  field->SetValue(delegate.mParams[2]->GetNormalized());

  // Typed but not confirmed: nothing reaches the control or the plug-in.
  field->PromptUserInput(0);
  ASSERT_TRUE(graphics->WantsKeyboard());
  EXPECT_TRUE(graphics->OnKeyDown(IKeyPress("5", kVKNone)));
  graphics->OnKeyboardFocusLost();
  EXPECT_FALSE(graphics->GetTextEntryControl()->IsEditing());
  EXPECT_TRUE(field->mCompletions.empty());
  EXPECT_TRUE(delegate.mUIEdits.empty());
  EXPECT_DOUBLE_EQ(delegate.mParams[2]->Value(), 1000.0);
  EXPECT_FALSE(graphics->WantsKeyboard());

  // The control that asked for the menu hears that it was dismissed.
  IPopupMenu menu;
  menu.AddItem("One");
  graphics->CreatePopupMenu(*field, menu, field->GetRECT(), 0);
  ASSERT_TRUE(graphics->WantsKeyboard());
  graphics->OnKeyboardFocusLost();
  EXPECT_FALSE(graphics->IsPopupMenuShowing());
  ASSERT_EQ(field->mSelections.size(), 1u);
  EXPECT_EQ(field->mSelections[0].first, nullptr);

  graphics->ShowMessageBox("Read me", "Box", kMB_OK);
  graphics->OnKeyboardFocusLost();
  EXPECT_TRUE(graphics->IsMessageBoxShowing());
  EXPECT_TRUE(graphics->WantsKeyboard());
}
