#pragma once
// The edit-controller interface, parameter records and the host's component handler.
#include "platform/vst3sdk/IComponent.h"

#include <cstddef>

namespace vst3
{

class IPlugView;

struct ParameterInfo
{
  enum ParameterFlags : int32
  {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  int32 stepCount; // 0 continuous, n = number of steps between min and max
  ParamValue defaultNormalizedValue;
  UnitID unitId;
  int32 flags;
};

static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, defaultNormalizedValue) == 776);

enum RestartFlags : int32
{
  kReloadComponent = 1 << 0,
  kIoChanged = 1 << 1,
  kParamValuesChanged = 1 << 2,
  kLatencyChanged = 1 << 3,
  kParamTitlesChanged = 1 << 4,
  kMidiCCAssignmentChanged = 1 << 5,
  kNoteExpressionChanged = 1 << 6,
  kIoTitlesChanged = 1 << 7,
  kPrefetchableSupportChanged = 1 << 8,
  kRoutingInfoChanged = 1 << 9,
  kKeyswitchChanged = 1 << 10,
  kParamIDMappingChanged = 1 << 11,
};

// Implemented by the host; every call from the plug-in comes on the UI thread.
class IComponentHandler : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);

  virtual tresult beginEdit(ParamID id) = 0;                               // slot 3
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0; // slot 4
  virtual tresult endEdit(ParamID id) = 0;                                 // slot 5
  virtual tresult restartComponent(int32 flags) = 0;                       // slot 6

protected:
  ~IComponentHandler() = default;
};

// All calls on the UI thread. Slots 6 and 7 carry the controller's own state; they are named apart
// from IComponent::setState/getState, which share their signature (see IComponent.h).
class IEditController : public IPluginBase
{
public:
  static constexpr Iid kIid = MakeIid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);

  virtual tresult setComponentState(IBStream* state) = 0;                      // slot 5
  virtual tresult setControllerState(IBStream* state) = 0;                     // slot 6
  virtual tresult getControllerState(IBStream* state) = 0;                     // slot 7
  virtual int32 getParameterCount() = 0;                                       // slot 8
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo* info) = 0; // slot 9
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                        char16* string) = 0; // slot 10
  virtual tresult getParamValueByString(ParamID id, TChar* string,
                                        ParamValue* valueNormalized) = 0;                // slot 11
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0; // slot 12
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;      // slot 13
  virtual ParamValue getParamNormalized(ParamID id) = 0;                                 // slot 14
  // Must not call back into the component handler.
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0; // slot 15
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;  // slot 16
  // name is "editor"; returns a new reference or null.
  virtual IPlugView* createView(FIDString name) = 0; // slot 17

protected:
  ~IEditController() = default;
};

} // namespace vst3
