#pragma once
// Per-block parameter changes that the host hands to process().
#include "platform/vst3sdk/Vst3Base.h"

namespace vst3
{

class IParamValueQueue : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);

  virtual ParamID getParameterId() = 0;                                              // slot 3
  virtual int32 getPointCount() = 0;                                                 // slot 4
  virtual tresult getPoint(int32 index, int32* sampleOffset, ParamValue* value) = 0; // slot 5
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32* index) = 0;  // slot 6

protected:
  ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown
{
public:
  static constexpr Iid kIid = MakeIid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);

  virtual int32 getParameterCount() = 0;                       // slot 3
  virtual IParamValueQueue* getParameterData(int32 index) = 0; // slot 4
  // The id is passed by pointer.
  virtual IParamValueQueue* addParameterData(const ParamID* id, int32* index) = 0; // slot 5

protected:
  ~IParameterChanges() = default;
};

} // namespace vst3
