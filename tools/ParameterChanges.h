#pragma once
// The host's parameter changes for one process() call: one queue per parameter, points in rising
// sample-offset order. Fill it before process() and clear it after.
#include "platform/vst3sdk/IParameterChanges.h"

#include <atomic>
#include <memory>
#include <vector>

namespace corvelhost
{

class ParamValueQueue final : public vst3::IParamValueQueue
{
public:
  explicit ParamValueQueue(vst3::ParamID id) : mId(id) {}

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override { return --mRefCount; }

  vst3::ParamID getParameterId() override { return mId; }
  vst3::int32 getPointCount() override { return static_cast<vst3::int32>(mPoints.size()); }
  vst3::tresult getPoint(vst3::int32 index, vst3::int32* sampleOffset, vst3::ParamValue* value) override;
  vst3::tresult addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32* index) override;

private:
  struct Point
  {
    vst3::int32 offset;
    vst3::ParamValue value;
  };
  vst3::ParamID mId;
  std::vector<Point> mPoints;
  std::atomic<vst3::uint32> mRefCount{1};
};

class ParameterChanges final : public vst3::IParameterChanges
{
public:
  // Adds a point to the parameter's queue, creating the queue on first use.
  void Add(vst3::ParamID id, vst3::int32 sampleOffset, vst3::ParamValue normalizedValue);
  void Clear() { mQueues.clear(); }
  bool Empty() const { return mQueues.empty(); }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override { return --mRefCount; }

  vst3::int32 getParameterCount() override { return static_cast<vst3::int32>(mQueues.size()); }
  vst3::IParamValueQueue* getParameterData(vst3::int32 index) override;
  vst3::IParamValueQueue* addParameterData(const vst3::ParamID* id, vst3::int32* index) override;

private:
  std::vector<std::unique_ptr<ParamValueQueue>> mQueues;
  std::atomic<vst3::uint32> mRefCount{1};
};

} // namespace corvelhost
