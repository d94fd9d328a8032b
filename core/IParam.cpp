/*
 * Holds one plug-in parameter: its range, step, default, unit, display texts and a shape that maps
 * between the plain value and its 0..1 normalized form. Each typed Init calls SetTypeIfNone with
 * its own type and then funnels into InitDouble, which stores the range, sets the default, derives
 * the display precision and installs the shape; display texts are added afterwards. Constrain
 * clamps, and for stepped parameters rounds, the values coming in through FromNormalized,
 * ToNormalized and StringToValue. GetDisplay turns a value into text by display function, then
 * display text, then formatted number.
 */
#include "core/IParam.h"

#include "core/ParamShapes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// Copies text into a fixed field, cut to the field's size and terminated.
void CopyField(char (&field)[IParam::kTextFieldSize], const char* text)
{
  // A null text gives an empty field; passing it through "%s" also keeps any '%' in the text from
  // being read as a format.
  std::snprintf(field, sizeof(field), "%s", text ? text : "");
}

// Appends one formatted piece of at most 8192 characters.
template <class... Args> void AppendPiece(std::string& out, const char* format, Args... args)
{
  char piece[8193];
  std::snprintf(piece, sizeof(piece), format, args...);
  out += piece;
}
} // namespace

IParam::IParam() : mShape(std::make_unique<ShapeLinear>()) {}

IParam::~IParam() = default;

void IParam::InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                        const char* label, int flags, const char* group, const Shape* shape, EParamUnit unit,
                        DisplayFunc displayFunc)
{
  SetTypeIfNone(kTypeDouble);
  CopyField(mName, name);
  CopyField(mLabel, label);
  CopyField(mGroup, group);

  mMin = minVal;
  // A range narrower than one step, or reversed, is widened to exactly one step above the minimum:
  // min 0, max 0, step 1 gives max 1.
  mMax = (minVal + step > maxVal) ? minVal + step : maxVal;
  mStep = step;
  mDefault = defaultVal;
  mUnit = unit;
  mFlags = flags;
  mDisplayFunction = std::move(displayFunc);

  Set(defaultVal);

  // Decimals: as many as it takes to show one step as a whole number, at most six.
  double scaledStep = step;
  // Step 0.25 becomes 2.5, then 25, giving two decimals; a step of 1 or 0 gives none, and a step
  // that never becomes whole stops at kMaxDisplayPrecision.
  for (mDisplayPrecision = 0;
       mDisplayPrecision < kMaxDisplayPrecision && scaledStep != std::floor(scaledStep); ++mDisplayPrecision)
    scaledStep *= 10.0;

  // The stored shape comes from Clone, which lets InitFrequency pass a local object; Init runs
  // last, so the shape sees the final min, max and step.
  mShape = shape ? shape->Clone() : std::make_unique<ShapeLinear>();
  mShape->Init(*this);
}

void IParam::InitBool(const char* name, bool defaultVal, const char* label, int flags, const char* group,
                      const char* offText, const char* onText)
{
  SetTypeIfNone(kTypeBool);
  // A null offText or onText stores an empty text, which GetDisplay skips, so that state shows as
  // the number "0" or "1".
  InitDouble(name, defaultVal ? 1.0 : 0.0, 0.0, 1.0, 1.0, label, flags | kFlagStepped, group);
  SetDisplayText(0.0, offText);
  SetDisplayText(1.0, onText);
}

void IParam::InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label, int flags,
                     const char* group)
{
  SetTypeIfNone(kTypeInt);
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, label, flags | kFlagStepped, group);
}

void IParam::InitEnum(const char* name, int defaultVal, int nEnums, const char* label, int flags,
                      const char* group, std::initializer_list<const char*> texts)
{
  SetTypeIfNone(kTypeEnum);
  // Texts past nEnums are dropped, and values with no text show as numbers; an nEnums of 0 or 1
  // leaves a range that InitDouble widens to 0..1.
  InitDouble(name, defaultVal, 0.0, nEnums - 1, 1.0, label, flags | kFlagStepped, group);
  int i = 0;
  for (const char* text : texts)
  {
    if (i >= nEnums) break;
    SetDisplayText(i++, text);
  }
}

void IParam::InitEnumFromList(const char* name, int defaultVal, std::initializer_list<const char*> texts,
                              int flags, const char* group)
{
  SetTypeIfNone(kTypeEnum);
  InitDouble(name, defaultVal, 0.0, static_cast<double>(texts.size()) - 1.0, 1.0, "", flags | kFlagStepped,
             group);
  int i = 0;
  for (const char* text : texts)
    SetDisplayText(i++, text);
}

void IParam::InitPitch(const char* name, int defaultVal, int lowestNote, int highestNote, int flags,
                       const char* group, bool middleCisC4)
{
  static const char* const kNoteNames[12] = {"C ", "C#", "D ", "D#", "E ", "F ",
                                             "F#", "G ", "G#", "A ", "A#", "B "};
  // Negative note numbers have no name; they are left out.
  lowestNote = lowestNote < 0 ? 0 : lowestNote;
  SetTypeIfNone(kTypeEnum);
  // Values are indices counted from lowestNote, so defaultVal is an index too; clamping lowestNote
  // to 0 keeps note % 12 a valid index into kNoteNames.
  InitDouble(name, defaultVal, 0.0, highestNote - lowestNote, 1.0, "", flags | kFlagStepped, group);
  for (int note = lowestNote, displayValue = 0; note <= highestNote; ++note, ++displayValue)
  {
    char text[kTextFieldSize];
    // Note 60: 60 / 12 - 2 = 3 gives "C 3", or "C 4" with middleCisC4.
    const int octave = note / 12 - 2 + (middleCisC4 ? 1 : 0);
    std::snprintf(text, sizeof(text), "%s%i", kNoteNames[note % 12], octave);
    SetDisplayText(displayValue, text);
  }
}

void IParam::InitFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step,
                           int flags, const char* group)
{
  SetTypeIfNone(kTypeDouble);
  const ShapeExp shape;
  InitDouble(name, defaultVal, minVal, maxVal, step, "Hz", flags, group, &shape, kUnitFrequency);
}

void IParam::InitSeconds(const char* name, double defaultVal, double minVal, double maxVal, double step,
                         int flags, const char* group)
{
  SetTypeIfNone(kTypeDouble);
  InitDouble(name, defaultVal, minVal, maxVal, step, "Seconds", flags, group, nullptr, kUnitSeconds);
}

void IParam::InitMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                              const char* group)
{
  SetTypeIfNone(kTypeDouble);
  // Step 1 without kFlagStepped: Constrain does not round these values; only the display shows
  // them without decimals.
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "ms", flags, group, nullptr, kUnitMilliseconds);
}

void IParam::InitGain(const char* name, double defaultVal, double minVal, double maxVal, double step,
                      int flags, const char* group)
{
  SetTypeIfNone(kTypeDouble);
  InitDouble(name, defaultVal, minVal, maxVal, step, "dB", flags, group, nullptr, kUnitDB);
}

void IParam::InitPercentage(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                            const char* group)
{
  SetTypeIfNone(kTypeDouble);
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "%", flags, group, nullptr, kUnitPercentage);
}

void IParam::InitAngleDegrees(const char* name, double defaultVal, double minVal, double maxVal, int flags,
                              const char* group)
{
  SetTypeIfNone(kTypeDouble);
  InitDouble(name, defaultVal, minVal, maxVal, 1.0, "degrees", flags, group, nullptr, kUnitDegrees);
}

void IParam::InitFromParam(const IParam& other, const char* searchStr, const char* replaceStr,
                           const char* newGroup)
{
  // Copies range, default, flags, shape, unit, display function and texts; only the first
  // occurrence of searchStr is replaced, so "Gain L" with "L" to "R" becomes "Gain R".
  SetTypeIfNone(other.mType);

  std::string name = other.mName;
  if (searchStr && searchStr[0] != '\0')
  {
    const size_t at = name.find(searchStr);
    if (at != std::string::npos) name.replace(at, std::strlen(searchStr), replaceStr ? replaceStr : "");
  }
  const char* group = (newGroup && newGroup[0] != '\0') ? newGroup : other.mGroup;
  InitDouble(name.c_str(), other.mDefault, other.mMin, other.mMax, other.mStep, other.mLabel, other.mFlags,
             group, other.mShape.get(), other.mUnit, other.mDisplayFunction);
  for (const DisplayText& entry : other.mDisplayTexts)
    SetDisplayText(entry.value, entry.text);
}

double IParam::Constrain(double value) const
{
  // A value that is no number would poison every later computation: it takes the lower bound.
  if (std::isnan(value)) return mMin;
  // Rounding snaps to multiples of mStep counted from 0, not from mMin, and comes before clamping:
  // with step 0.5, 1.26 becomes 1.5.
  if ((mFlags & kFlagStepped) && mStep > 0.0) value = std::round(value / mStep) * mStep;
  if (value < mMin) return mMin;
  if (value > mMax) return mMax;
  return value;
}

double IParam::FromNormalized(double normalized) const
{
  return Constrain(mShape->NormalizedToValue(normalized, *this));
}

double IParam::ToNormalized(double value) const
{
  // An empty range gives 0; otherwise the value is constrained before mapping and the result
  // clamped into 0..1.
  if (mMax <= mMin) return 0.0;
  const double normalized = mShape->ValueToNormalized(Constrain(value), *this);
  if (!(normalized > 0.0)) // also catches a NaN from a degenerate shape
    return 0.0;
  return normalized < 1.0 ? normalized : 1.0;
}

void IParam::SetDisplayText(double value, const char* text)
{
  // Entries are only appended: for a value given twice, GetDisplayTextForValue returns the first
  // text. A text longer than the field is cut.
  DisplayText entry{value, {}};
  std::snprintf(entry.text, sizeof(entry.text), "%s", text ? text : "");
  mDisplayTexts.push_back(entry);
}

const char* IParam::GetDisplayTextAtIdx(int index, double* value) const
{
  if (index < 0 || index >= NumDisplayTexts()) return "";
  if (value) *value = mDisplayTexts[index].value;
  return mDisplayTexts[index].text;
}

const char* IParam::GetDisplayTextForValue(double value) const
{
  // Matching is exact equality, which suits the whole-number values of stepped parameters; an
  // unknown value gives an empty text.
  for (const DisplayText& entry : mDisplayTexts)
    if (entry.value == value) return entry.text;
  return "";
}

bool IParam::MapDisplayText(const char* text, double* value) const
{
  if (!text) return false;
  for (const DisplayText& entry : mDisplayTexts)
    if (std::strcmp(entry.text, text) == 0)
    {
      if (value) *value = entry.value;
      return true;
    }
  return false;
}

void IParam::GetDisplay(double value, bool normalized, std::string& text, bool withDisplayText) const
{
  if (normalized) value = FromNormalized(value);

  // A display function overrides both the display texts and the number formatting, whatever
  // withDisplayText says.
  if (mDisplayFunction)
  {
    mDisplayFunction(value, text);
    return;
  }

  if (withDisplayText)
  {
    const char* displayText = GetDisplayTextForValue(value);
    if (displayText[0] != '\0')
    {
      text = displayText;
      return;
    }
  }

  double d = (mFlags & kFlagNegateDisplay) ? -value : value;
  if (d == 0.0) d = 0.0; // a negative zero shows without its sign

  char buffer[kTextFieldSize + 1];
  // Without decimals the value is rounded to a whole number; with decimals, kFlagSignDisplay adds
  // a "+" to nonzero positive values, so 1.5 at precision 2 shows "+1.50" while zero shows "0.00".
  if (mDisplayPrecision == 0)
  {
    const double rounded = std::round(d);
    // NaN, infinities and magnitudes of 9e18 or more print as 0, since converting to long long is
    // defined only within its range.
    const long long whole =
        std::isfinite(rounded) && std::fabs(rounded) < 9.0e18 ? static_cast<long long>(rounded) : 0;
    std::snprintf(buffer, sizeof(buffer), "%lld", whole);
  }
  else if ((mFlags & kFlagSignDisplay) && d != 0.0)
    std::snprintf(buffer, sizeof(buffer), "%+.*f", mDisplayPrecision, d);
  else
    std::snprintf(buffer, sizeof(buffer), "%.*f", mDisplayPrecision, d);
  text = buffer;
}

double IParam::StringToValue(const char* text) const
{
  double mapped = 0.0;
  // An exact display text wins over parsing.
  if (MapDisplayText(text, &mapped)) return mapped;
  // For bool and enum parameters, text that matches no display text gives 0 rather than a parsed
  // number.
  if (mType == kTypeBool || mType == kTypeEnum) return 0.0;
  double value = ParseNumberWithKilo(text);
  // The display shows the negated value, so parsed text is negated back before it is constrained.
  if (mFlags & kFlagNegateDisplay) value = -value;
  return Constrain(value);
}

double IParam::ParseNumberWithKilo(const char* text)
{
  if (!text) return 0.0;
  std::string copy = text;
  // The first 'k' is used, and 'K' only when there is no 'k'; the marker becomes the decimal
  // point: "2k5" reads 2.5, giving 2500, and "1.5k" reads "1.5." as 1.5, giving 1500. Text that
  // does not begin with a number reads 0.
  size_t marker = copy.find('k');
  if (marker == std::string::npos) marker = copy.find('K');
  double value = 0.0;
  if (marker == std::string::npos)
    value = std::strtod(copy.c_str(), nullptr);
  else
  {
    copy[marker] = '.';
    value = std::strtod(copy.c_str(), nullptr) * 1000.0;
  }
  // "nan" is no number: like any other text that is not one, it reads as 0.
  return std::isnan(value) ? 0.0 : value;
}

// Appends one JSON object holding id, name, a type string ("float" for double, none for another
// type), min, max and default with six decimals via %f, and "rate":"control".
void IParam::GetJSON(std::string& text, int id) const
{
  text += "{";
  AppendPiece(text, "\"id\":%i, ", id);
  AppendPiece(text, "\"name\":\"%s\", ", mName);
  switch (mType)
  {
  case kTypeBool:
    AppendPiece(text, "\"type\":\"%s\", ", "bool");
    break;
  case kTypeInt:
    AppendPiece(text, "\"type\":\"%s\", ", "int");
    break;
  case kTypeEnum:
    AppendPiece(text, "\"type\":\"%s\", ", "enum");
    break;
  case kTypeDouble:
    AppendPiece(text, "\"type\":\"%s\", ", "float");
    break;
  default:
    break;
  }
  AppendPiece(text, "\"min\":%f, ", mMin);
  AppendPiece(text, "\"max\":%f, ", mMax);
  AppendPiece(text, "\"default\":%f, ", mDefault);
  text += "\"rate\":\"control\"";
  text += "}";
}
