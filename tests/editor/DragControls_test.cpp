// The value field and the film-strip knob on an image surface: drag gearing and fine mode, step
// snapping during drags, control-click to the default, drag directions, wheel steps, the text
// prompt and typed entry, the value text (unit, disabled alpha) and the knob's text box.
#include "editor/IBKnobMultiControlOV.h"
#include "editor/IBParameterControlOV.h"
#include "editor/ValueText.h"
#include "editor/ValueTextStyle.h"
#include "platform/graphics/ITextEntryControl.h"
#include "tests/graphics/GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace graphicstest;

namespace
{
// FakeDelegate's parameters are 0 "Level" 0..1, 1 "Mode", 2 "Freq" 10..22000 Hz, 3 "Switch"; these
// tests add 4 "Steps" 0..10 (stepped) and 5 "Signed" -10..10 (stepped).
constexpr int kLevel = 0;
constexpr int kFreq = 2;
// "Steps" was appended by SetUp after FakeDelegate's four parameters, so it sits at index 4 and
// "Signed" at kSteps + 1.
constexpr int kSteps = 4;

// The suite's parameter: each TEST_P below runs once with the value field and once with the knob,
// on the same strip, gearing and position.
enum class Kind
{
  kValueField,
  kKnob,
};

const char* KindName(Kind kind) { return kind == Kind::kValueField ? "ValueField" : "Knob"; }

// Lets gtest print the parameter by its name in failure messages; KindName also names the two
// instantiations.
void PrintTo(Kind kind, std::ostream* os) { *os << KindName(kind); }

class DragControls : public testing::TestWithParam<Kind>
{
protected:
  void SetUp() override
  {
    mDelegate.mParams.push_back(std::make_unique<IParam>());
    // Integer range 0..10: one step is 0.1 of the normalised range, so the normalised value 0.3 is
    // the plain value 3.
    mDelegate.mParams.back()->InitInt("Steps", 0, 0, 10);
    mDelegate.mParams.push_back(std::make_unique<IParam>());
    mDelegate.mParams.back()->InitInt("Signed", 0, -10, 10);
    // A strip 40 x 20 per frame: the drag bounds are 20 units high.
    std::vector<IColor> frames;
    // Eleven frames, each with a different red channel, to match the frame count passed to
    // LoadBitmap in Make.
    for (int k = 0; k < 11; ++k)
      frames.push_back(IColor(255, 20 + 15 * k, 60, 90));
    WriteStrip(mFolder.Path() + "/strip.png", 40, 20, 1, frames);
    WriteStrip(mFolder.Path() + "/field.png", 68, 26, 1, {IColor(255, 30, 34, 40)});
    mGraphics = MakeGraphics(mDelegate, 200, 200);
    mGraphics->SetResourceFolder(mFolder.Path());
    mGraphics->AttachTextEntryControl();
    mGraphics->EnableMouseOver(true);
  }

  // The control under test at (50, 50), bound to paramIdx, at the given normalised value.
  IControl* Make(int paramIdx, double value, int direction = 0)
  {
    IControl* control = nullptr;
    const IBitmap strip = mGraphics->LoadBitmap("strip.png", 11);
    if (GetParam() == Kind::kValueField)
      control = new IBParameterControlOV(50, 50, paramIdx, strip, kValueTextStyle, 4.0, 5, direction, false,
                                         true, 0);
    else
      control =
          new IBKnobMultiControlOV(50, 50, paramIdx, strip, kValueTextStyle, 4.0, 0.f, IColor(192, 0, 0, 0),
                                   4, direction, true, false, true, 1, false, true, 0);
    mGraphics->AttachControl(control);
    // The delegate's parameter and the control are set to the same value, so a gesture starts from
    // agreeing states and the delegate's checks compare against the dragged value, not the
    // parameter's default.
    mDelegate.mParams[static_cast<size_t>(paramIdx)]->SetNormalized(value);
    control->SetValueFromDelegate(value);
    return control;
  }

  // (60, 60) lies inside the control's bounds of 50..90 x 50..70 given by the 40 x 20 frame at
  // (50, 50).
  void Press(const IMouseMod& mod = IMouseMod(true)) { mGraphics->OnMouseDown(60.f, 60.f, mod); }
  void Drag(float dX, float dY, const IMouseMod& mod = IMouseMod(true))
  {
    // The delta is passed along with the absolute position; the drags below read their movement
    // from dX and dY.
    mGraphics->OnMouseDrag(60.f + dX, 60.f + dY, dX, dY, mod);
  }
  void Release(const IMouseMod& mod = IMouseMod(true)) { mGraphics->OnMouseUp(60.f, 60.f, mod); }

  TempFolder mFolder;
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics;
};

// The third flag is the one read as S in the failure message below, so this press carries shift;
// kControl sets the fourth flag instead.
const IMouseMod kShift(true, false, true);
const IMouseMod kControl(true, false, false, true);
} // namespace

TEST_P(DragControls, ADragCoversTheRangeInGearingTimesTheHeight)
{
  struct Case
  {
    float dY;
    IMouseMod mod;
    double expected;
  };
  // 20 units high, gearing 4: 10 units up is an eighth of the range, a eightieth with shift.
  for (const Case& c : {Case{-10.f, IMouseMod(true), 0.625}, Case{-10.f, kShift, 0.5125},
                        Case{10.f, IMouseMod(true), 0.375}, Case{-80.f, IMouseMod(true), 1.0}})
  {
    // A fresh control at 0.5 for each case, so every expected value is measured from the middle of
    // the range.
    IControl* control = Make(kLevel, 0.5);
    Press();
    Drag(0.f, c.dY, c.mod);
    EXPECT_NEAR(control->GetValue(), c.expected, 1e-9) << "dY " << c.dY << " shift " << c.mod.S;
    EXPECT_NEAR(mDelegate.mParams[kLevel]->Value(), c.expected, 0.0051);
    Release();
  }
  // Every step of the drag reached the plug-in as an edit with the handler.
  ASSERT_FALSE(mDelegate.mUIEdits.empty());
  EXPECT_TRUE(std::all_of(mDelegate.mUIEdits.begin(), mDelegate.mUIEdits.end(),
                          [](const FakeDelegate::UIEdit& edit) { return edit.callHandler; }));
}

TEST_P(DragControls, APastTheEndDragTurnsBackAtOnce)
{
  // From 0.5, 100 units down is 1.25 of the range and ends at 0; 10 units up then reads 0.125, not
  // 0.5 - 1.25 + 0.125, which would still be 0.
  IControl* control = Make(kLevel, 0.5);
  Press();
  Drag(0.f, 100.f); // far below the bottom of the range
  EXPECT_EQ(control->GetValue(), 0.0);
  Drag(0.f, -10.f);
  EXPECT_NEAR(control->GetValue(), 0.125, 1e-9);
  Release();
}

TEST_P(DragControls, SteppedParametersSnapWhileSmallMovesAccumulate)
{
  // At 0.3 the plain value is 3; each unit of drag is 1/80 of the range, so 5.6 units add 0.07 and
  // 1.6 units add 0.02.
  IControl* control = Make(kSteps, 0.3);
  Press();
  Drag(0.f, -5.6f); // drag value 0.37: three steps
  // The control stays at the snapped 0.3 while the drag keeps its own unsnapped value; if the snap
  // fed back, each 0.02 move would start again from 0.3 and never reach 0.4.
  EXPECT_NEAR(control->GetValue(), 0.3, 1e-9);
  EXPECT_EQ(mDelegate.mParams[kSteps]->Value(), 3.0);
  Drag(0.f, -1.6f); // 0.39: still three
  EXPECT_NEAR(control->GetValue(), 0.3, 1e-9);
  // The drag value 0.41 is a plain 4.1, the first value past step four, so the control moves to
  // 0.4.
  Drag(0.f, -1.6f); // 0.41: four
  EXPECT_NEAR(control->GetValue(), 0.4, 1e-9);
  EXPECT_EQ(mDelegate.mParams[kSteps]->Value(), 4.0);
  Release();
}

TEST_P(DragControls, NegativeSteppedValuesSnapTowardsZero)
{
  // "Signed" runs -10..10, so 0.5 is plain 0.
  IControl* control = Make(kSteps + 1, 0.5); // "Signed" at 0
  Press();
  // 14.8 units down subtract 14.8/80 = 0.185, giving 0.315; plain is -10 + 20 * 0.315 = -3.7, and
  // truncating towards zero gives -3, whose normalised value is (-3 + 10) / 20 = 0.35, while
  // rounding or flooring would give -4.
  Drag(0.f, 14.8f); // drag value 0.315: plain -3.7, shown as -3
  EXPECT_EQ(mDelegate.mParams[kSteps + 1]->Value(), -3.0);
  EXPECT_NEAR(control->GetValue(), 0.35, 1e-9);
  Release();
}

TEST_P(DragControls, AControlPressSetsTheDefaultAndTheDragThatFollowsChangesNothing)
{
  IControl* control = Make(kFreq, 0.9);
  // Cleared so the size checks below count only the edits of the control press and the drag after
  // it.
  mDelegate.mUIEdits.clear();
  Press(kControl);
  const double defaultValue = mDelegate.mParams[kFreq]->GetDefaultNormalized();
  EXPECT_DOUBLE_EQ(control->GetValue(), defaultValue);
  EXPECT_EQ(mDelegate.mParams[kFreq]->Value(), 1000.0);
  ASSERT_EQ(mDelegate.mUIEdits.size(), 1u);
  // With control held, this drag leaves the value at the default and sends no second edit.
  Drag(0.f, -10.f, kControl);
  EXPECT_DOUBLE_EQ(control->GetValue(), defaultValue);
  EXPECT_EQ(mDelegate.mUIEdits.size(), 1u);
  Release(kControl);
}

TEST_P(DragControls, TheCursorHidesLockedDuringTheGestureAndShowsAfter)
{
  Make(kLevel, 0.5);
  Press();
  EXPECT_TRUE(mGraphics->IsCursorHidden());
  EXPECT_TRUE(mGraphics->IsCursorLocked());
  Release();
  EXPECT_FALSE(mGraphics->IsCursorHidden());

  // A press that ends without its release (another button pressed on a control that leaves the
  // cursor alone; the editor closing) shows the cursor again and unlocks it all the same.
  mGraphics->AttachControl(new RecordingControl(IRECT(150, 150, 200, 200)));
  Press();
  Drag(0.f, -4.f);
  mGraphics->OnMouseDown(170.f, 170.f, IMouseMod(true, true));
  EXPECT_FALSE(mGraphics->IsCursorHidden());
  EXPECT_FALSE(mGraphics->IsCursorLocked());
  mGraphics->OnMouseUp(170.f, 170.f, IMouseMod(false, true));
  // The second case: a press whose capture is released by the graphics directly, as happens when
  // the editor closes.
  Press();
  mGraphics->ReleaseMouseCapture();
  EXPECT_FALSE(mGraphics->IsCursorHidden());
  EXPECT_FALSE(mGraphics->IsCursorLocked());
}

TEST_P(DragControls, TheWheelStepsTheValueAndTellsThePlugin)
{
  IControl* control = Make(kLevel, 0.995);
  // Wheel steps here are 0.01 of the range: one up from 0.995 would reach 1.005 and is limited to
  // 1.0.
  mGraphics->OnMouseWheel(60.f, 60.f, IMouseMod(), 1.f);
  EXPECT_EQ(control->GetValue(), 1.0); // limited
  mGraphics->OnMouseWheel(60.f, 60.f, IMouseMod(), -1.f);
  EXPECT_NEAR(control->GetValue(), 0.99, 1e-12);
  // With shift (the third flag) a wheel step is 0.001, so one down from 0.99 gives 0.989.
  mGraphics->OnMouseWheel(60.f, 60.f, IMouseMod(false, false, true), -1.f);
  EXPECT_NEAR(control->GetValue(), 0.989, 1e-12);
  IControl* steps = Make(kSteps, 0.3);
  // On the stepped parameter a wheel delta of only 0.2 still moves one whole step, from 3 to 4.
  mGraphics->OnMouseWheel(60.f, 60.f, IMouseMod(), 0.2f);
  EXPECT_EQ(mDelegate.mParams[kSteps]->Value(), 4.0);
  EXPECT_NEAR(steps->GetValue(), 0.4, 1e-12);
  // Three wheel edits on "Level" and one on "Steps": each wheel event sends exactly one edit.
  EXPECT_EQ(mDelegate.mUIEdits.size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(BothControls, DragControls, testing::Values(Kind::kValueField, Kind::kKnob),
                         [](const testing::TestParamInfo<Kind>& info) { return KindName(info.param); });

// ----- Directions -----

TEST(DragDirections, Direction2DragsTheFieldHorizontallyAndTheKnobDownwards)
{
  FakeDelegate delegate;
  TempFolder folder;
  WriteStrip(folder.Path() + "/strip.png", 40, 20, 1, {IColor(255, 1, 2, 3)});
  auto g = MakeGraphics(delegate, 200, 200);
  g->SetResourceFolder(folder.Path());
  // The field at (10, 10) with one 40 x 20 frame has bounds 10..50 x 10..30; the knob at (100, 10)
  // has bounds 100..140 x 10..30, so the two presses below hit different controls.
  auto* field = new IBParameterControlOV(10, 10, kLevel, g->LoadBitmap("strip.png", 1), kValueTextStyle, 4.0,
                                         5, 2, false, true, 0);
  auto* knob =
      new IBKnobMultiControlOV(100, 10, kFreq, g->LoadBitmap("strip.png", 1), kValueTextStyle, 4.0, 0.f,
                               IColor(192, 0, 0, 0), 4, 2, true, false, true, 1, false, true, 0);
  g->AttachControl(field);
  g->AttachControl(knob);
  field->SetValue(0.5);
  knob->SetValue(0.5);

  // The field: 40 wide, so 16 units right is a tenth of the range; vertical movement does nothing.
  g->OnMouseDown(20.f, 20.f, IMouseMod(true));
  // Horizontally the gearing is applied to the width: 16 / (4 * 40) = 0.1, so 0.5 becomes 0.6.
  g->OnMouseDrag(36.f, 20.f, 16.f, 0.f, IMouseMod(true));
  g->OnMouseDrag(36.f, 0.f, 0.f, -20.f, IMouseMod(true));
  g->OnMouseUp(36.f, 0.f, IMouseMod(true));
  EXPECT_NEAR(field->GetValue(), 0.6, 1e-9);

  // The knob: moving down raises it.
  g->OnMouseDown(110.f, 20.f, IMouseMod(true));
  // 8 units down on the knob: 8 / (4 * 20) = 0.1 upwards.
  g->OnMouseDrag(110.f, 28.f, 0.f, 8.f, IMouseMod(true));
  g->OnMouseUp(110.f, 28.f, IMouseMod(true));
  EXPECT_NEAR(knob->GetValue(), 0.6, 1e-9);
}

// ----- Texts -----

TEST(ValueText, TheDisplayTextCarriesTheLabelOnlyWhenThereIsOne)
{
  FakeDelegate delegate;
  // "Freq" sits at its default plain value of 1000, so the text is the number followed by the unit
  // label.
  EXPECT_EQ(ComposeValueText(delegate.GetParam(kFreq), true), "1000 Hz");
  EXPECT_EQ(ComposeValueText(delegate.GetParam(kFreq), false), "1000");
  EXPECT_EQ(ComposeValueText(delegate.GetParam(kLevel), true), "0.50"); // no label, no trailing blank
  EXPECT_EQ(ComposeValueText(delegate.GetParam(1), true), "A");         // display texts
  EXPECT_EQ(ComposeValueText(nullptr, true), "");
}

TEST(ValueText, ADisabledControlsTextHasHalfItsAlpha)
{
  // Halving is integer: 255 gives 127, and 100 gives 50 on the next line.
  const IText drawn = ValueTextStyleFor(kValueTextStyle, true);
  EXPECT_EQ(drawn.mFGColor, IColor(127, 255, 255, 255));
  EXPECT_EQ(ValueTextStyleFor(IText(14.f, IColor(100, 1, 2, 3)), true).mFGColor.A, 50);
  EXPECT_EQ(ValueTextStyleFor(kValueTextStyle, false).mFGColor, COLOR_WHITE);
}

namespace
{
class ValueFieldText : public testing::Test
{
protected:
  void SetUp() override
  {
    // A 68 x 26 frame at (82, 57): the field's bounds are 82..150 x 57..83.
    WriteStrip(mFolder.Path() + "/field.png", 68, 26, 1, {kFieldColour});
    mGraphics = MakeGraphics(mDelegate, 200, 200);
    mGraphics->SetResourceFolder(mFolder.Path());
    mGraphics->AttachTextEntryControl();
    mField = new IBParameterControlOV(82, 57, kFreq, mGraphics->LoadBitmap("field.png", 1), kValueTextStyle,
                                      4.0, 5, 0, false, true, 0);
    mGraphics->AttachControl(mField);
    mField->SetValueFromDelegate(mDelegate.mParams[kFreq]->GetNormalized());
  }

  // The brightest red channel in the field: the text's strongest ink.
  int BrightestInk()
  {
    mGraphics->DrawDirty();
    int brightest = 0;
    // Half-unit samples from one unit inside each edge of the field, so only the field's own
    // pixels are read; the dark field's red channel is 30, and white text pushes it towards 255.
    for (float y = 58.f; y < 82.f; y += 0.5f)
      for (float x = 83.f; x < 149.f; x += 0.5f)
        brightest = std::max(brightest, PixelAtUnits(*mGraphics, x, y).R);
    return brightest;
  }

  void Type(const char* text)
  {
    for (const char* c = text; *c; ++c)
    {
      // One null-terminated character per key press, as IKeyPress takes a string.
      const char s[2] = {*c, 0};
      mGraphics->OnKeyDown(IKeyPress(s, kVKNone));
    }
  }

  static constexpr IColor kFieldColour{255, 30, 34, 40};
  TempFolder mFolder;
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics;
  IBParameterControlOV* mField = nullptr;
};
} // namespace

TEST_F(ValueFieldText, TheFieldDrawsItsValueTextAtHalfStrengthWhenDisabled)
{
  // BrightestInk draws before it samples, so each reading shows the state at that moment.
  const int enabled = BrightestInk();
  EXPECT_GT(enabled, 240); // white text on the dark field
  mField->SetDisabled(true);
  const int disabled = BrightestInk();
  // Half the text's alpha over a field drawn at a quarter: about 127/255 of the way to white.
  EXPECT_LT(disabled, 160);
  EXPECT_GT(disabled, 110);
}

TEST_F(ValueFieldText, ADoubleClickOpensTheEntryWithTheNumberAndTypedKilosAreThousands)
{
  // The platform sequence for a double click: a down and up, then the double click and its own up.
  mGraphics->OnMouseDown(100.f, 70.f, IMouseMod(true));
  mGraphics->OnMouseUp(100.f, 70.f, IMouseMod(true));
  mGraphics->OnMouseDblClick(100.f, 70.f, IMouseMod(true));
  mGraphics->OnMouseUp(100.f, 70.f, IMouseMod(true));
  ITextEntryControl* entry = mGraphics->GetTextEntryControl();
  ASSERT_TRUE(entry->IsEditing());
  EXPECT_EQ(entry->GetEditText(), "1000"); // the number, without display texts or label
  EXPECT_EQ(entry->GetMaxLength(), 7);
  EXPECT_EQ(entry->GetEntryRect(), mField->GetRECT());
  // The "k" suffix multiplies by a thousand: "2k" enters 2000 Hz.
  Type("2k");
  mGraphics->OnKeyDown(IKeyPress("", kVKReturn));
  EXPECT_FALSE(entry->IsEditing());
  EXPECT_NEAR(mDelegate.mParams[kFreq]->Value(), 2000.0, 1e-9);
  ASSERT_FALSE(mDelegate.mChanges.empty());
  // A typed entry is reported to the plug-in as a change whose source is the UI.
  EXPECT_EQ(mDelegate.mChanges.back(), std::make_pair(kFreq, kParamSourceUI));
  EXPECT_EQ(mField->GetValueText(), "2000 Hz");
}

TEST_F(ValueFieldText, WithThePromptDisabledADoubleClickOpensNothing)
{
  // The argument after the direction is true here: the text prompt is disabled. The field sits at
  // 10..78 x 120..146, clear of mField.
  auto* field = new IBParameterControlOV(10, 120, kFreq, mGraphics->LoadBitmap("field.png", 1),
                                         kValueTextStyle, 4.0, 5, 0, true, true, 0);
  mGraphics->AttachControl(field);
  mGraphics->OnMouseDblClick(20.f, 130.f, IMouseMod(true));
  mGraphics->OnMouseUp(20.f, 130.f, IMouseMod(true));
  EXPECT_FALSE(mGraphics->GetTextEntryControl()->IsEditing());
}

// ----- The knob's text box -----

namespace
{
class KnobText : public testing::Test
{
protected:
  void SetUp() override
  {
    // A 60 x 80 frame at (20, 30): the knob's bounds are 20..80 x 30..110, centred on (50, 70).
    WriteStrip(mFolder.Path() + "/knob.png", 60, 80, 1, {IColor(255, 30, 34, 40)});
    mGraphics = MakeGraphics(mDelegate, 200, 200);
    mGraphics->SetResourceFolder(mFolder.Path());
    mGraphics->AttachTextEntryControl();
    mGraphics->EnableMouseOver(true);
  }

  IBKnobMultiControlOV* Make(int position, bool hoverText, bool alwaysText, bool promptDisabled = true,
                             int digits = 4)
  {
    auto* knob = new IBKnobMultiControlOV(20, 30, kFreq, mGraphics->LoadBitmap("knob.png", 1),
                                          kValueTextStyle, 4.0, 0.f, IColor(192, 0, 0, 0), digits, 0,
                                          promptDisabled, hoverText, true, position, alwaysText, true, 0);
    mGraphics->AttachControl(knob);
    // Started from the delegate's value, so the text shows the default "1000" and the pixel
    // snapshots compare like with like.
    knob->SetValueFromDelegate(mDelegate.mParams[kFreq]->GetNormalized());
    return knob;
  }

  // A snapshot of the knob's area as one string of pixels.
  std::string Pixels()
  {
    mGraphics->DrawDirty();
    std::string pixels;
    // One entry per unit across the whole bounds, so any drawn text changes the string.
    for (float y = 30.f; y < 110.f; y += 1.f)
      for (float x = 20.f; x < 80.f; x += 1.f)
        pixels += Describe(PixelAtUnits(*mGraphics, x, y)) + ";";
    return pixels;
  }

  TempFolder mFolder;
  FakeDelegate mDelegate;
  std::unique_ptr<IGraphics> mGraphics;
};
} // namespace

TEST_F(KnobText, TheBoxIsAsWideAsTheDigitsAndSitsAtTheTopMiddleOrBottom)
{
  IRECT template0000;
  // The box is measured from four zeros because Make's default is four digits.
  const float w = mGraphics->MeasureText(kValueTextStyle, "0000", template0000);
  const float h = template0000.H();
  ASSERT_GT(w, 20.f);
  ASSERT_GT(h, 10.f);
  // Bounds 20..80 x 30..110: centre 50, 70.
  struct Case
  {
    int position;
    float top;
    float bottom;
  };
  for (const Case& c :
       {Case{0, 30.f, 30.f + h}, Case{1, 70.f - 0.5f * h, 70.f + 0.5f * h}, Case{2, 110.f - h, 110.f}})
  {
    // Each case makes a new knob at the same place; GetTextBox is read from the one just made.
    const IRECT box = Make(c.position, false, true)->GetTextBox();
    EXPECT_FLOAT_EQ(box.L, 50.f - 0.5f * w) << c.position;
    EXPECT_FLOAT_EQ(box.R, 50.f + 0.5f * w) << c.position;
    EXPECT_FLOAT_EQ(box.T, c.top) << c.position;
    EXPECT_FLOAT_EQ(box.B, c.bottom) << c.position;
  }
  // No digits: an empty box in the middle.
  const IRECT none = Make(1, false, true, true, 0)->GetTextBox();
  EXPECT_EQ(none.W(), 0.f);
  EXPECT_EQ(none.H(), 0.f);
}

TEST_F(KnobText, TextShowsOnlyWhenAskedForAlwaysOrWhileHovered)
{
  Make(1, false, false); // the layout's knobs: neither
  const std::string plain = Pixels();
  // Hovering over the centre changes nothing when the knob neither hovers nor always shows its
  // text.
  mGraphics->OnMouseMove(50.f, 70.f, IMouseMod());
  EXPECT_EQ(Pixels(), plain);

  // A new graphics for each case, so knobs made in an earlier case are not drawn into the next
  // snapshot.
  mGraphics = MakeGraphics(mDelegate, 200, 200);
  mGraphics->SetResourceFolder(mFolder.Path());
  mGraphics->EnableMouseOver(true);
  Make(1, true, false);
  EXPECT_EQ(Pixels(), plain);
  // Text appears only while the pointer is over the knob and goes once it moves to (150, 150),
  // outside the bounds.
  mGraphics->OnMouseMove(50.f, 70.f, IMouseMod());
  EXPECT_NE(Pixels(), plain);
  mGraphics->OnMouseMove(150.f, 150.f, IMouseMod());
  EXPECT_EQ(Pixels(), plain);

  // Mouse-over is not enabled here: text that is always shown needs no hover.
  mGraphics = MakeGraphics(mDelegate, 200, 200);
  mGraphics->SetResourceFolder(mFolder.Path());
  Make(1, false, true);
  EXPECT_NE(Pixels(), plain);
}

TEST_F(KnobText, ADoubleClickPromptsOverTheTextBoxOnlyWhenAllowed)
{
  Make(1, false, false); // prompt disabled, as in the layout
  mGraphics->OnMouseDblClick(50.f, 70.f, IMouseMod(true));
  mGraphics->OnMouseUp(50.f, 70.f, IMouseMod(true));
  EXPECT_FALSE(mGraphics->GetTextEntryControl()->IsEditing());

  // Prompt allowed, five digits, and the box at the bottom; the entry's maximum length follows the
  // digit count.
  IBKnobMultiControlOV* knob = Make(2, false, false, false, 5);
  mGraphics->OnMouseDblClick(50.f, 70.f, IMouseMod(true));
  mGraphics->OnMouseUp(50.f, 70.f, IMouseMod(true));
  ITextEntryControl* entry = mGraphics->GetTextEntryControl();
  ASSERT_TRUE(entry->IsEditing());
  EXPECT_EQ(entry->GetMaxLength(), 5);
  // Over the box at the bottom (grown around its centre to the entry's least height).
  EXPECT_FLOAT_EQ(entry->GetEntryRect().MH(), knob->GetTextBox().MH());
  EXPECT_FLOAT_EQ(entry->GetEntryRect().MW(), knob->GetTextBox().MW());
  EXPECT_EQ(entry->GetEditText(), "1000");
}
