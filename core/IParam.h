#pragma once
// One parameter: its value with range, step and default, the shape that maps plain values to the
// normalised range 0..1 of hosts and controls, and the rules between values and texts.
//
// Threads: the value is read and written atomically (host automation on the audio thread, the
// editor, the menu and state loads on the main thread), sequentially consistent: the plug-in base
// relies on that order when an editor opens while process() stores values. Everything else is
// written only while the parameter is initialised on the main thread, before a host sees it.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

class IParam
{
public:
  enum EParamType
  {
    kTypeNone = 0,
    kTypeBool = 1,
    kTypeInt = 2,
    kTypeEnum = 3,
    kTypeDouble = 4,
  };

  // Unit codes handed to hosts; kUnitCustom means no particular unit.
  enum EParamUnit
  {
    kUnitPercentage = 0,
    kUnitSeconds = 1,
    kUnitMilliseconds = 2,
    kUnitDB = 4,
    kUnitDegrees = 8,
    kUnitFrequency = 12,
    kUnitCustom = 21,
  };

  enum EParamFlags
  {
    kNoFlags = 0,
    kFlagCannotAutomate = 1, // the host may not automate the parameter
    kFlagStepped = 2,        // values are rounded to multiples of the step
    kFlagNegateDisplay = 4,  // display and typed texts use the negated value
    kFlagSignDisplay = 8,    // non-zero display values carry an explicit sign
  };

  // Maps between plain values and the normalised range 0..1, for the parameter's mMin..mMax.
  class Shape
  {
  public:
    virtual ~Shape() = default;
    virtual std::unique_ptr<Shape> Clone() const = 0;
    // Prepares for the parameter's range; called after the range is set.
    virtual void Init(const IParam& param);
    // A curve code for drawing: 0 linear, 1 exponential, 3..6 power curves of rising strength.
    virtual int GetDisplayType() const = 0;
    virtual double NormalizedToValue(double normalized, const IParam& param) const = 0;
    virtual double ValueToNormalized(double value, const IParam& param) const = 0;
  };

  // Texts are written by (value, output text); when set, the function alone makes display texts.
  using DisplayFunc = std::function<void(double value, std::string& text)>;

  static constexpr int kTextFieldSize = 32; // at most 31 characters and a terminating zero
  static constexpr int kMaxDisplayPrecision = 6;

  struct DisplayText
  {
    double value;
    char text[kTextFieldSize];
  };

  IParam();
  ~IParam();
  IParam(const IParam&) = delete;
  IParam& operator=(const IParam&) = delete;

  // The core initialiser; every other one sets its own type (when still kTypeNone) and calls it.
  void InitDouble(const char* name, double defaultVal, double minVal, double maxVal, double step,
                  const char* label = "", int flags = 0, const char* group = "", const Shape* shape = nullptr,
                  EParamUnit unit = kUnitCustom, DisplayFunc displayFunc = nullptr);
  void InitBool(const char* name, bool defaultVal, const char* label = "", int flags = 0,
                const char* group = "", const char* offText = "off", const char* onText = "on");
  void InitInt(const char* name, int defaultVal, int minVal, int maxVal, const char* label = "",
               int flags = 0, const char* group = "");
  // When texts are given, entries 0..nEnums-1 get them in order.
  void InitEnum(const char* name, int defaultVal, int nEnums, const char* label = "", int flags = 0,
                const char* group = "", std::initializer_list<const char*> texts = {});
  void InitEnumFromList(const char* name, int defaultVal, std::initializer_list<const char*> texts,
                        int flags = 0, const char* group = "");
  // One text per note from lowestNote to highestNote (note numbers must not be negative).
  void InitPitch(const char* name, int defaultVal, int lowestNote, int highestNote, int flags = 0,
                 const char* group = "", bool middleCisC4 = false);
  void InitFrequency(const char* name, double defaultVal, double minVal, double maxVal, double step,
                     int flags = 0, const char* group = "");
  void InitSeconds(const char* name, double defaultVal, double minVal, double maxVal, double step,
                   int flags = 0, const char* group = "");
  void InitMilliseconds(const char* name, double defaultVal, double minVal, double maxVal, int flags = 0,
                        const char* group = "");
  void InitGain(const char* name, double defaultVal, double minVal, double maxVal, double step, int flags = 0,
                const char* group = "");
  void InitPercentage(const char* name, double defaultVal, double minVal, double maxVal, int flags = 0,
                      const char* group = "");
  void InitAngleDegrees(const char* name, double defaultVal, double minVal, double maxVal, int flags = 0,
                        const char* group = "");
  // Copies another parameter, renaming it by replacing the first searchStr with replaceStr.
  void InitFromParam(const IParam& other, const char* searchStr = "", const char* replaceStr = "",
                     const char* newGroup = "");

  // Value operations. Every change of a value goes through Set.
  double Constrain(double value) const;
  void Set(double value) { mValue.store(Constrain(value), std::memory_order_seq_cst); }
  double FromNormalized(double normalized) const;
  void SetNormalized(double normalized) { Set(FromNormalized(normalized)); }
  double ToNormalized(double value) const;
  double Value() const { return mValue.load(std::memory_order_seq_cst); }
  double GetNormalized() const { return ToNormalized(Value()); }
  bool Bool() const { return Value() >= 0.5; }
  int Int() const { return static_cast<int>(Value()); }

  // Texts.
  void SetDisplayText(double value, const char* text);
  int NumDisplayTexts() const { return static_cast<int>(mDisplayTexts.size()); }
  // The text of entry index (and its value); "" for an index out of range.
  const char* GetDisplayTextAtIdx(int index, double* value = nullptr) const;
  const char* GetDisplayTextForValue(double value) const;
  bool MapDisplayText(const char* text, double* value) const;
  void GetDisplay(double value, bool normalized, std::string& text, bool withDisplayText = true) const;
  void GetDisplay(std::string& text, bool withDisplayText = true) const
  {
    GetDisplay(Value(), false, text, withDisplayText);
  }
  double StringToValue(const char* text) const;
  static double ParseNumberWithKilo(const char* text);
  void GetJSON(std::string& text, int id) const;

  // Accessors.
  EParamType Type() const { return mType; }
  EParamUnit Unit() const { return mUnit; }
  const char* GetName() const { return mName; }
  const char* GetLabel() const { return mLabel; }
  const char* GetGroup() const { return mGroup; }
  double GetMin() const { return mMin; }
  double GetMax() const { return mMax; }
  void GetBounds(double& lo, double& hi) const
  {
    lo = mMin;
    hi = mMax;
  }
  double GetRange() const { return mMax - mMin; }
  double GetStep() const { return mStep; }
  double GetDefault() const { return mDefault; }
  double GetDefaultNormalized() const { return ToNormalized(mDefault); }
  int GetDisplayPrecision() const { return mDisplayPrecision; }
  void SetDisplayPrecision(int precision) { mDisplayPrecision = precision; }
  int GetFlags() const { return mFlags; }
  bool GetCanAutomate() const { return (mFlags & kFlagCannotAutomate) == 0; }
  bool GetStepped() const { return (mFlags & kFlagStepped) != 0; }
  bool GetInPresets() const { return mInPresets; }
  bool GetSkipInDefaultPreset() const { return mSkipInDefaultPreset; }
  const Shape& GetShape() const { return *mShape; }
  bool HasDisplayFunction() const { return static_cast<bool>(mDisplayFunction); }

private:
  void SetTypeIfNone(EParamType type)
  {
    if (mType == kTypeNone) mType = type;
  }

  EParamType mType = kTypeNone;
  EParamUnit mUnit = kUnitCustom;
  std::atomic<double> mValue{0.0};
  double mMin = 0.0;
  double mMax = 1.0;
  double mStep = 1.0;
  double mDefault = 0.0;
  int mDisplayPrecision = 0;
  int mFlags = 0;
  bool mInPresets = true;
  bool mSkipInDefaultPreset = false;
  char mName[kTextFieldSize] = {};
  char mLabel[kTextFieldSize] = {};
  char mGroup[kTextFieldSize] = {};
  std::unique_ptr<Shape> mShape;
  DisplayFunc mDisplayFunction;
  std::vector<DisplayText> mDisplayTexts;
};
