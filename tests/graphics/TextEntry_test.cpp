// The in-window text entry: what it opens with, editing keys, the length limit, and how typing
// ends (Return commits through the parameter's text parsing; Escape or a press outside cancels).
#include "platform/graphics/ITextEntryControl.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

using namespace graphicstest;

namespace
{
// Fixture with one text field tied to parameter 2, the parameter whose value and edits the tests
// read back. The editor's shared text entry is attached, so PromptUserInput opens the entry inside
// the window.
class TextEntryTest : public ::testing::Test
{
protected:
  // The entry is attached before any field, so a prompt has an entry to open. The prompt is
  // switched on, and the parameter is set to 1000 so that every test starts with the edit text
  // "1000".
  void SetUp() override
  {
    mGraphics->AttachTextEntryControl();
    mField = new RecordingControl(IRECT(82, 57, 144, 83), 2);
    mField->SetText(IText(14.f, COLOR_WHITE, "Verdana Normal"));
    mField->SetDisablePrompt(false);
    mGraphics->AttachControl(mField);
    mDelegate.mParams[2]->Set(1000.0);
    // The field takes the parameter's normalized value so that field and parameter agree before
    // any edit.
    mField->SetValue(mDelegate.mParams[2]->GetNormalized());
  }

  ITextEntryControl& Entry() { return *mGraphics->GetTextEntryControl(); }
  // Sends each character as its own key press with no virtual key, the way typed text arrives, and
  // expects every press to be consumed.
  void Type(const std::string& text)
  {
    for (char c : text)
    {
      // A one-character, zero-terminated string for IKeyPress.
      const char s[2] = {c, 0};
      EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress(s, kVKNone)));
    }
  }
  // A key given only by its virtual key, with empty text; shift extends the selection.
  void Press(int vk, bool shift = false) { EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress("", vk, shift))); }

  FakeDelegate mDelegate;
  // Members are initialised in declaration order, so the delegate is fully built before
  // MakeGraphics receives it.
  std::unique_ptr<IGraphics> mGraphics = MakeGraphics(mDelegate);
  RecordingControl* mField = nullptr;
};
} // namespace

// The whole text, from 0 to 4, starts selected, so the first typed character replaces "1000"
// instead of inserting into it.
TEST_F(TextEntryTest, OpensWithTheNumericValueSelectedAndTypingReplacesIt)
{
  mField->PromptUserInput(0);
  ASSERT_TRUE(Entry().IsEditing());
  EXPECT_EQ(Entry().GetEditText(), "1000"); // no label
  EXPECT_EQ(Entry().GetSelectionStart(), 0);
  EXPECT_EQ(Entry().GetSelectionEnd(), 4);
  EXPECT_EQ(Entry().GetMaxLength(), kDefaultTextEntryLength);
  Type("2k");
  EXPECT_EQ(Entry().GetEditText(), "2k");
  Press(kVKReturn);
  EXPECT_FALSE(Entry().IsEditing());
  // The completion carries the raw typed text. Parsing it into a value happens on the parameter's
  // side.
  ASSERT_EQ(mField->mCompletions.size(), 1u);
  EXPECT_EQ(mField->mCompletions[0], "2k");
  // "k" means thousands: the value goes to the plug-in as an edit from the editor.
  EXPECT_DOUBLE_EQ(mDelegate.mParams[2]->Value(), 2000.0);
  // The commit reaches the delegate as an editor edit of parameter 2 with callHandler set.
  ASSERT_FALSE(mDelegate.mUIEdits.empty());
  EXPECT_EQ(mDelegate.mUIEdits.back().paramIdx, 2);
  EXPECT_TRUE(mDelegate.mUIEdits.back().callHandler);
}

// Table driven: each step is one key press followed by the text and caret position expected after
// it.
TEST_F(TextEntryTest, CaretMovementBackspaceDeleteAndSelection)
{
  struct Step
  {
    int vk;
    const char* text;
    bool shift;
    const char* expectText;
    int expectCaret;
  };
  mField->PromptUserInput(0);
  // Trace: End puts the caret at 4, Back drops the last 0, and Home moves to 0. "5" inserts to
  // give "5100" with the caret at 1, and Right moves to 2. Delete removes the character after the
  // caret, giving "510". Left then shift+Right selects the "1", which "9" replaces to give "590".
  // End and ".5" make "590.5".
  const std::vector<Step> steps = {
      {kVKEnd, "", false, "1000", 4},   {kVKBack, "", false, "100", 3},   {kVKHome, "", false, "100", 0},
      {kVKNone, "5", false, "5100", 1}, {kVKRight, "", false, "5100", 2}, {kVKDelete, "", false, "510", 2},
      {kVKLeft, "", false, "510", 1},   {kVKRight, "", true, "510", 2},   {kVKNone, "9", false, "590", 2},
      {kVKEnd, "", false, "590", 3},    {kVKNone, ".", false, "590.", 4}, {kVKNone, "5", false, "590.5", 5},
  };
  for (const Step& step : steps)
  {
    EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress(step.text, step.vk, step.shift)));
    EXPECT_EQ(Entry().GetEditText(), step.expectText) << step.vk << " " << step.text;
    EXPECT_EQ(Entry().GetCaret(), step.expectCaret) << step.vk << " " << step.text;
  }
  Press(kVKReturn);
  EXPECT_DOUBLE_EQ(mDelegate.mParams[2]->Value(), 590.5);
}

// The limit is set before prompting, so it applies to this entry. Only "1234" of "123456" fits.
// Back frees one place, and "9" takes it.
TEST_F(TextEntryTest, TheLengthLimitStopsTyping)
{
  mField->SetTextEntryLength(4);
  mField->PromptUserInput(0);
  Type("123456");
  EXPECT_EQ(Entry().GetEditText(), "1234");
  Press(kVKBack);
  Type("9");
  EXPECT_EQ(Entry().GetEditText(), "1239");
  // Control characters never enter the text.
  EXPECT_TRUE(mGraphics->OnKeyDown(IKeyPress("\t", kVKTab)));
  EXPECT_EQ(Entry().GetEditText(), "1239");
}

// Runs twice: way 0 cancels with Escape, and way 1 with a press at (300, 300), which lies outside
// the field's rect (82..144, 57..83). The second pass also shows that the entry reopens after a
// cancel.
TEST_F(TextEntryTest, EscapeOrAPressOutsideCancelsWithoutAChange)
{
  for (int way = 0; way < 2; ++way)
  {
    mField->PromptUserInput(0);
    Type("55");
    if (way == 0)
      Press(kVKEscape);
    else
      mGraphics->OnMouseDown(300, 300, IMouseMod(true));
    EXPECT_FALSE(Entry().IsEditing());
    EXPECT_TRUE(mField->mCompletions.empty());
    EXPECT_DOUBLE_EQ(mDelegate.mParams[2]->Value(), 1000.0);
    EXPECT_TRUE(mDelegate.mUIEdits.empty());
  }
}

// A press near the left edge puts the caret before the first character and collapses the initial
// full selection. A press near the right edge puts it after the fourth.
TEST_F(TextEntryTest, APressInsidePlacesTheCaret)
{
  mField->PromptUserInput(0);
  const IRECT rect = Entry().GetEntryRect();
  mGraphics->OnMouseDown(rect.L + 1.f, rect.MH(), IMouseMod(true));
  EXPECT_TRUE(Entry().IsEditing());
  EXPECT_EQ(Entry().GetCaret(), 0);
  EXPECT_EQ(Entry().GetSelectionStart(), Entry().GetSelectionEnd());
  mGraphics->OnMouseDown(rect.R - 1.f, rect.MH(), IMouseMod(true));
  EXPECT_EQ(Entry().GetCaret(), 4);
  // The entry draws over the field.
  mGraphics->DrawDirty();
  // The entry's centre pixel differs from the field's colour by more than the tolerance of 20.
  EXPECT_FALSE(Near(PixelAtUnits(*mGraphics, rect.MW(), rect.MH()), mField->mColor, 20));
}

TEST_F(TextEntryTest, TextThatIsNoNumberGivesTheParametersValueForZero)
{
  // The commit still goes through for text that does not parse, and the expected 10 rests on the
  // range that the fake delegate gives parameter 2.
  mField->PromptUserInput(0);
  Type("abc");
  Press(kVKReturn);
  EXPECT_DOUBLE_EQ(mDelegate.mParams[2]->Value(), 10.0); // 0 limited to the minimum
}
