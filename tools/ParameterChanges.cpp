/*
 * Stores a host's parameter changes as owned queues, one per parameter id. Add and a plug-in's
 * addParameterData both look for an existing queue by linear search before appending a new one,
 * and the pointers they hand out stay valid until Clear. Reference counts are kept but never
 * delete anything.
 */
#include "tools/ParameterChanges.h"

namespace corvelhost
{

vst3::tresult ParamValueQueue::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IParamValueQueue::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IParamValueQueue*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult ParamValueQueue::getPoint(vst3::int32 index, vst3::int32* sampleOffset, vst3::ParamValue* value)
{
  // Out-of-range indexes and null outputs are refused without writing anything.
  if (index < 0 || index >= getPointCount() || !sampleOffset || !value) return vst3::kInvalidArgument;
  *sampleOffset = mPoints[index].offset;
  *value = mPoints[index].value;
  return vst3::kResultOk;
}

vst3::tresult ParamValueQueue::addPoint(vst3::int32 sampleOffset, vst3::ParamValue value, vst3::int32* index)
{
  // Points stay in rising offset order; a point at an offset already present replaces it.
  size_t at = 0;
  // Scans for the first point at or after the offset. With points at 0 and 64, offset 32 is
  // inserted at index 1, and a later 64 replaces the value at index 2.
  while (at < mPoints.size() && mPoints[at].offset < sampleOffset)
    ++at;
  if (at < mPoints.size() && mPoints[at].offset == sampleOffset)
    mPoints[at].value = value;
  else
    mPoints.insert(mPoints.begin() + static_cast<std::ptrdiff_t>(at), Point{sampleOffset, value});
  // The reported index is the point's position, and it holds only until another point is inserted
  // before it.
  if (index) *index = static_cast<vst3::int32>(at);
  return vst3::kResultOk;
}

void ParameterChanges::Add(vst3::ParamID id, vst3::int32 sampleOffset, vst3::ParamValue normalizedValue)
{
  vst3::int32 index = 0;
  // addParameterData gets the local id here, so it never takes its null-id path.
  if (vst3::IParamValueQueue* queue = addParameterData(&id, &index))
    queue->addPoint(sampleOffset, normalizedValue, nullptr);
}

vst3::tresult ParameterChanges::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IParameterChanges::kIid))
  {
    addRef();
    *obj = static_cast<vst3::IParameterChanges*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::IParamValueQueue* ParameterChanges::getParameterData(vst3::int32 index)
{
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return mQueues[index].get();
}

vst3::IParamValueQueue* ParameterChanges::addParameterData(const vst3::ParamID* id, vst3::int32* index)
{
  if (!id) return nullptr;
  for (size_t i = 0; i < mQueues.size(); ++i)
    if (mQueues[i]->getParameterId() == *id)
    {
      if (index) *index = static_cast<vst3::int32>(i);
      return mQueues[i].get();
    }
  // A new queue starts empty and takes the next index.
  mQueues.push_back(std::make_unique<ParamValueQueue>(*id));
  if (index) *index = static_cast<vst3::int32>(mQueues.size() - 1);
  return mQueues.back().get();
}

} // namespace corvelhost
