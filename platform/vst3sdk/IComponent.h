#pragma once
// The processor-side component interface and its base, with bus records.
#include "platform/vst3sdk/IBStream.h"
#include "platform/vst3sdk/Vst3Base.h"

#include <cstddef>

namespace vst3
{

class IPluginBase : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

  // The context should offer IHostApplication. When initialize fails the host releases the
  // object without calling terminate.
  virtual tresult initialize(FUnknown* context) = 0; // slot 3
  virtual tresult terminate() = 0;                   // slot 4

protected:
  ~IPluginBase() = default;
};

enum MediaTypes : int32
{
  kAudio = 0,
  kEvent = 1,
};

enum BusDirections : int32
{
  kInput = 0,
  kOutput = 1,
};

enum BusTypes : int32
{
  kMain = 0,
  kAux = 1,
};

enum IoModes : int32
{
  kSimple = 0,
  kAdvanced = 1,
  kOfflineProcessing = 2,
};

struct BusInfo
{
  enum BusFlags : uint32
  {
    kDefaultActive = 1,
    kIsControlVoltage = 2,
  };
  MediaType mediaType;
  BusDirection direction;
  int32 channelCount;
  String128 name;
  BusType busType;
  uint32 flags;
};

struct RoutingInfo
{
  MediaType mediaType;
  int32 busIndex;
  int32 channel; // -1 = all
};

static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, busType) == 268);
static_assert(sizeof(RoutingInfo) == 12);

// Trap: IComponent::setState/getState and IEditController's controller-state pair (slots 6/7 of
// that interface) share one C++ signature. One class deriving from both would fill both slots with
// one override, so the controller pair is declared under different names (see IEditController.h).
// getState must write from the stream's current position: hosts may hand a stream that is already
// positioned behind a file header.
class IComponent : public IPluginBase
{
public:
  static constexpr Iid kIid = MakeIid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

  virtual tresult getControllerClassId(TUID classId) = 0;                                      // slot 5
  virtual tresult setIoMode(IoMode mode) = 0;                                                  // slot 6
  virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;                             // slot 7
  virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo* bus) = 0; // slot 8
  virtual tresult getRoutingInfo(RoutingInfo* inInfo, RoutingInfo* outInfo) = 0;               // slot 9
  virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0; // slot 10
  virtual tresult setActive(TBool state) = 0;                                                  // slot 11
  virtual tresult setState(IBStream* state) = 0;                                               // slot 12
  virtual tresult getState(IBStream* state) = 0;                                               // slot 13

protected:
  ~IComponent() = default;
};

} // namespace vst3
