// The parameter model: initialisers, value constraints, shapes and the value <-> text rules.
#include "core/IParam.h"
#include "core/ParamShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Renders a plain, not normalized, value as text, by default with display texts allowed.
std::string Display(const IParam& param, double value, bool withTexts = true)
{
  std::string text;
  param.GetDisplay(value, false, text, withTexts);
  return text;
}

// A maximum of 0.5 is below min + step = 0 + 1.0, so it is raised to 1.0.
TEST(IParamInit, MaximumIsAtLeastOneStepAboveMinimum)
{
  IParam param;
  param.InitDouble("p", 0.0, 0.0, 0.5, 1.0);
  EXPECT_EQ(param.GetMax(), 1.0);
  EXPECT_EQ(param.Type(), IParam::kTypeDouble);
}

struct PrecisionCase
{
  double step;
  int precision;
};

void PrintTo(const PrecisionCase& c, std::ostream* os)
{
  *os << "step " << c.step;
}

class DisplayPrecision : public testing::TestWithParam<PrecisionCase>
{
};

// Precision is the number of decimals the step needs: 0.25 needs 2, 0.1 gives 1 despite its
// inexact binary form, and 0.0000001 is capped at 6.
TEST_P(DisplayPrecision, FollowsTheStep)
{
  IParam param;
  param.InitDouble("p", 0.0, 0.0, 10.0, GetParam().step);
  EXPECT_EQ(param.GetDisplayPrecision(), GetParam().precision);
}

INSTANTIATE_TEST_SUITE_P(Steps, DisplayPrecision,
                         testing::Values(PrecisionCase{1.0, 0}, PrecisionCase{0.5, 1}, PrecisionCase{0.25, 2},
                                         PrecisionCase{0.01, 2}, PrecisionCase{0.001, 3},
                                         PrecisionCase{0.0000001, 6}, PrecisionCase{0.1, 1}));

struct ConstrainCase
{
  const char* what;
  double min, max, step;
  bool stepped;
  double input, expected;
};

void PrintTo(const ConstrainCase& c, std::ostream* os)
{
  *os << c.what;
}

class Constrain : public testing::TestWithParam<ConstrainCase>
{
};

// Set constrains every input: a stepped parameter snaps to the nearest step, any value is clamped
// to the range, and NaN becomes the minimum.
TEST_P(Constrain, StepsAndClampsEveryValueSet)
{
  const ConstrainCase& c = GetParam();
  IParam param;
  param.InitDouble("p", c.min, c.min, c.max, c.step, "", c.stepped ? IParam::kFlagStepped : 0);
  param.Set(c.input);
  EXPECT_NEAR(param.Value(), c.expected, 1e-12) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Values, Constrain,
    testing::Values(ConstrainCase{"rounds to the nearest step", 0, 1, 0.1, true, 0.26, 0.3},
                    ConstrainCase{"half a step rounds away from zero", -1, 1, 0.5, true, -0.25, -0.5},
                    ConstrainCase{"above the range holds the upper bound", 0, 1, 0.1, true, 7.0, 1.0},
                    ConstrainCase{"below the range holds the lower bound", 0, 1, 0.1, true, -3.0, 0.0},
                    ConstrainCase{"unstepped values keep their fraction", 0, 100, 1, false, 37.3, 37.3},
                    ConstrainCase{"no number takes the lower bound", 2, 5, 1, false, std::nan(""), 2.0}));

// The default keeps the raw 0.26, while the value it starts from is snapped to the step, giving
// 0.3.
TEST(IParamInit, DefaultIsStoredAsGivenButTheValueIsConstrained)
{
  IParam param;
  param.InitDouble("p", 0.26, 0.0, 1.0, 0.1, "", IParam::kFlagStepped);
  EXPECT_EQ(param.GetDefault(), 0.26);
  EXPECT_NEAR(param.Value(), 0.3, 1e-12);
}

// Name, label, group and display texts are each cut to 31 characters.
TEST(IParamInit, NamesLabelsAndTextsAreCutTo31Characters)
{
  const std::string longText(40, 'x');
  IParam param;
  param.InitDouble(longText.c_str(), 0, 0, 1, 1, longText.c_str(), 0, longText.c_str());
  param.SetDisplayText(0, longText.c_str());
  EXPECT_EQ(std::string(param.GetName()), std::string(31, 'x'));
  EXPECT_EQ(std::string(param.GetLabel()), std::string(31, 'x'));
  EXPECT_EQ(std::string(param.GetGroup()), std::string(31, 'x'));
  EXPECT_EQ(std::string(param.GetDisplayTextAtIdx(0)), std::string(31, 'x'));
}

// A second initialiser keeps the first type, and its texts add to the two InitBool already left,
// giving three.
TEST(IParamInit, TheFirstTypeStaysAndDisplayTextsAccumulate)
{
  IParam param;
  param.InitBool("b", true);
  param.InitDouble("b", 0.0, 0.0, 1.0, 1.0);
  param.SetDisplayText(0.5, "half");
  EXPECT_EQ(param.Type(), IParam::kTypeBool);
  EXPECT_EQ(param.NumDisplayTexts(), 3);
}

// Three texts give the range 0 to 2; kFlagStepped is added to whatever flags were passed in.
TEST(IParamInit, EnumAddsSteppedAndItsTexts)
{
  IParam param;
  param.InitEnum("e", 1, 3, "", IParam::kFlagCannotAutomate, "g", {"a", "b", "c"});
  EXPECT_EQ(param.Type(), IParam::kTypeEnum);
  EXPECT_EQ(param.GetFlags(), IParam::kFlagCannotAutomate | IParam::kFlagStepped);
  EXPECT_EQ(param.GetMax(), 2.0);
  EXPECT_EQ(param.Value(), 1.0);
  EXPECT_STREQ(param.GetDisplayTextForValue(2), "c");
  EXPECT_EQ(param.Unit(), IParam::kUnitCustom);
}

// Value 0 is the minimum, MIDI note 60; the last argument decides whether 60 is named as octave 4
// or octave 3.
TEST(IParamInit, PitchTextsNameNotesAndOctaves)
{
  IParam c4;
  c4.InitPitch("note", 0, 60, 62, 0, "", true);
  EXPECT_STREQ(c4.GetDisplayTextForValue(0), "C 4");
  EXPECT_STREQ(c4.GetDisplayTextForValue(1), "C#4");
  EXPECT_STREQ(c4.GetDisplayTextForValue(2), "D 4");
  IParam c3;
  c3.InitPitch("note", 0, 60, 60, 0, "", false);
  EXPECT_STREQ(c3.GetDisplayTextForValue(0), "C 3");
}

// Each convenience initialiser sets its own label and unit; the frequency one also attaches a
// shape whose display type is 1, unlike linear's 0, and the percentage one uses a step of 1.
TEST(IParamInit, ConvenienceInitialisersSetLabelUnitAndShape)
{
  IParam frequency;
  frequency.InitFrequency("f", 1000, 20, 20000, 1);
  EXPECT_STREQ(frequency.GetLabel(), "Hz");
  EXPECT_EQ(frequency.Unit(), IParam::kUnitFrequency);
  EXPECT_EQ(frequency.GetShape().GetDisplayType(), 1);

  IParam gain;
  gain.InitGain("g", 0, -24, 24, 0.1);
  EXPECT_STREQ(gain.GetLabel(), "dB");
  EXPECT_EQ(gain.Unit(), IParam::kUnitDB);

  IParam percent;
  percent.InitPercentage("p", 50, 0, 100);
  EXPECT_STREQ(percent.GetLabel(), "%");
  EXPECT_EQ(percent.Unit(), IParam::kUnitPercentage);
  EXPECT_EQ(percent.GetStep(), 1.0);
}

// Every "Left" in the name is replaced with "Right" and the group is set anew; default, step,
// flags, shape and display texts are copied.
TEST(IParamInit, FromParamCopiesRenamesAndRegroups)
{
  IParam source;
  const ShapePowCurve curve(4.0);
  source.InitDouble("Left Gain", 3, 0, 10, 0.5, "dB", IParam::kFlagSignDisplay, "Left", &curve,
                    IParam::kUnitDB);
  source.SetDisplayText(0, "Off");
  IParam copy;
  copy.InitFromParam(source, "Left", "Right", "Right side");
  EXPECT_STREQ(copy.GetName(), "Right Gain");
  EXPECT_STREQ(copy.GetGroup(), "Right side");
  EXPECT_EQ(copy.GetDefault(), 3.0);
  EXPECT_EQ(copy.GetStep(), 0.5);
  EXPECT_EQ(copy.GetFlags(), IParam::kFlagSignDisplay);
  EXPECT_EQ(copy.GetShape().GetDisplayType(), 6);
  EXPECT_STREQ(copy.GetDisplayTextForValue(0), "Off");
}

struct ShapeCase
{
  const char* what;
  int shape; // 0 linear, 1 power curve 4.0, 2 exponential
  double min, max, normalized, value;
};

void PrintTo(const ShapeCase& c, std::ostream* os)
{
  *os << c.what;
}

class Shapes : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(Shapes, MapBothWays)
{
  const ShapeCase& c = GetParam();
  const ShapeLinear linear;
  const ShapePowCurve power(4.0);
  const ShapeExp exponential;
  const IParam::Shape* shapes[] = {&linear, &power, &exponential};
  IParam param;
  param.InitDouble("p", c.min, c.min, c.max, 0.001, "", 0, "", shapes[c.shape]);
  EXPECT_NEAR(param.FromNormalized(c.normalized), c.value, 0.01) << c.what;
  EXPECT_NEAR(param.ToNormalized(c.value), c.normalized, 1e-6) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Midpoints, Shapes,
                         testing::Values(ShapeCase{"linear", 0, -24, 24, 0.25, -12},
                                         ShapeCase{"power curve", 1, 10, 22000, 0.5, 1384.375},
                                         ShapeCase{"exponential", 2, 20, 20000, 0.5, 632.456}));

// Values outside the range are clamped in both directions, so the normalized result never leaves 0
// to 1.
TEST(IParamShapes, NormalisedValuesAreClampedToTheUnitRange)
{
  IParam param;
  param.InitDouble("p", 0, 0, 10, 1);
  EXPECT_EQ(param.ToNormalized(20.0), 1.0);
  EXPECT_EQ(param.ToNormalized(-5.0), 0.0);
  EXPECT_EQ(param.FromNormalized(1.5), 10.0);
}

// The exponent decides the display type, and an exponent of 1.0 reports 0, like a linear shape.
TEST(IParamShapes, PowerCurveDisplayTypes)
{
  EXPECT_EQ(ShapePowCurve(4.0).GetDisplayType(), 6);
  EXPECT_EQ(ShapePowCurve(2.0).GetDisplayType(), 4);
  EXPECT_EQ(ShapePowCurve(0.3).GetDisplayType(), 5);
  EXPECT_EQ(ShapePowCurve(0.5).GetDisplayType(), 3);
  EXPECT_EQ(ShapePowCurve(1.0).GetDisplayType(), 0);
}

struct DisplayCase
{
  const char* what;
  double step;
  int flags;
  double value;
  bool withTexts;
  const char* expected;
};

void PrintTo(const DisplayCase& c, std::ostream* os)
{
  *os << c.what;
}

class DisplayTexts : public testing::TestWithParam<DisplayCase>
{
};

// Display texts sit at values 1 ("On") and 2 (empty), so other values always render as numbers.
TEST_P(DisplayTexts, RenderValues)
{
  const DisplayCase& c = GetParam();
  IParam param;
  param.InitDouble("p", 0, -10, 10, c.step, "", c.flags);
  param.SetDisplayText(1, "On");
  param.SetDisplayText(2, "");
  EXPECT_EQ(Display(param, c.value, c.withTexts), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Values, DisplayTexts,
    testing::Values(
        DisplayCase{"negative zero loses its sign", 0.1, 0, -0.0, true, "0.0"},
        DisplayCase{"sign display leaves zero alone", 0.1, IParam::kFlagSignDisplay, 0.0, true, "0.0"},
        DisplayCase{"sign display marks positives", 0.1, IParam::kFlagSignDisplay, 1.5, true, "+1.5"},
        DisplayCase{"display text when asked", 1, 0, 1.0, true, "On"},
        DisplayCase{"number when texts are off", 1, 0, 1.0, false, "1"},
        DisplayCase{"an empty display text shows the number", 1, 0, 2.0, true, "2"},
        DisplayCase{"whole numbers round half away from zero", 1, 0, -2.5, true, "-3"},
        DisplayCase{"negated display", 0.5, IParam::kFlagNegateDisplay, 3.0, true, "-3.0"}));

// With the normalized flag set, 0.25 is first mapped onto 0 to 100, giving 25.
TEST(IParamDisplay, NormalisedInputIsMappedFirst)
{
  IParam param;
  param.InitDouble("p", 0, 0, 100, 1);
  std::string text;
  param.GetDisplay(0.25, true, text);
  EXPECT_EQ(text, "25");
}

// When a display function is given it alone makes the text, even where a display text exists for
// that value.
TEST(IParamDisplay, DisplayFunctionAloneMakesTheText)
{
  IParam param;
  param.InitDouble("p", 0, 0, 10, 1, "", 0, "", nullptr, IParam::kUnitCustom,
                   [](double value, std::string& text)
                   {
                     // Appended, not "v" + std::string: GCC 12 at -O3 reports a false -Wrestrict there.
                     text = "v";
                     text += std::to_string(static_cast<int>(value));
                   });
  param.SetDisplayText(3, "three");
  EXPECT_EQ(Display(param, 3), "v3");
}

struct TypedCase
{
  const char* what;
  int kind; // 0 double 10..22000, 1 bool with Off/On, 2 negated double -10..10
  const char* text;
  double expected;
};

void PrintTo(const TypedCase& c, std::ostream* os)
{
  *os << c.what;
}

class TypedTexts : public testing::TestWithParam<TypedCase>
{
};

// Kind selects one of three parameters, and the text is parsed to a plain value within that
// parameter's rules.
TEST_P(TypedTexts, ParseToPlainValues)
{
  const TypedCase& c = GetParam();
  IParam param;
  if (c.kind == 0)
    param.InitDouble("f", 1000, 10, 22000, 1);
  else if (c.kind == 1)
    param.InitBool("b", false, "", 0, "", "Off", "On");
  else
    param.InitDouble("n", 0, -10, 10, 0.1, "", IParam::kFlagNegateDisplay);
  EXPECT_DOUBLE_EQ(param.StringToValue(c.text), c.expected) << c.what;
}

// "abc" reads as 0 and clamps to the minimum 10; a bool takes only its texts, so "1" gives 0 while
// "On" gives 1.
INSTANTIATE_TEST_SUITE_P(Texts, TypedTexts,
                         testing::Values(TypedCase{"k marks thousands", 0, "1k5", 1500},
                                         TypedCase{"k alone", 0, "3k", 3000},
                                         TypedCase{"clamped to the range", 0, "50k", 22000},
                                         TypedCase{"plain number", 0, " 440.5", 440.5},
                                         TypedCase{"no number reads 0, clamped", 0, "abc", 10},
                                         TypedCase{"nan is no number", 0, "nan", 10},
                                         TypedCase{"a bool ignores numbers", 1, "1", 0},
                                         TypedCase{"a bool maps its text", 1, "On", 1},
                                         TypedCase{"negated entry", 2, "3", -3}));

// The k acts as a decimal point scaled by a thousand: "1k5" is 1.5 x 1000 and "k25" is 0.25 x 1000
// = 250; a null pointer gives 0.
TEST(IParamText, KiloMarkerForms)
{
  EXPECT_DOUBLE_EQ(IParam::ParseNumberWithKilo("1k5"), 1500);
  EXPECT_DOUBLE_EQ(IParam::ParseNumberWithKilo("2K"), 2000);
  EXPECT_DOUBLE_EQ(IParam::ParseNumberWithKilo("0.5k"), 500);
  EXPECT_DOUBLE_EQ(IParam::ParseNumberWithKilo("k25"), 250);
  EXPECT_DOUBLE_EQ(IParam::ParseNumberWithKilo(nullptr), 0);
}

// Text matching is case-sensitive; a value with no text of its own, or an index past the list,
// gives an empty string.
TEST(IParamText, DisplayTextLookUps)
{
  IParam param;
  param.InitEnum("e", 0, 2, "", 0, "", {"Off", "On"});
  double value = -1;
  EXPECT_TRUE(param.MapDisplayText("On", &value));
  EXPECT_EQ(value, 1.0);
  EXPECT_FALSE(param.MapDisplayText("on", &value));
  EXPECT_STREQ(param.GetDisplayTextForValue(0.5), "");
  EXPECT_STREQ(param.GetDisplayTextAtIdx(5), "");
}

// The whole description stays on one line with numbers in six decimals; an enum of three items
// reports a max of 2.
TEST(IParamJson, DescribesTheParameterOnOneLine)
{
  IParam param;
  param.InitEnum("Mode", 1, 3);
  std::string json;
  param.GetJSON(json, 7);
  EXPECT_EQ(json, "{\"id\":7, \"name\":\"Mode\", \"type\":\"enum\", \"min\":0.000000, \"max\":2.000000, "
                  "\"default\":1.000000, \"rate\":\"control\"}");
}

} // namespace
