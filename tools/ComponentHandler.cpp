/*
 * Implements the host's IComponentHandler by appending each edit and restart request from the
 * plug-in to its records and then reporting it to the observer, if one is set.
 */
#include "tools/ComponentHandler.h"

namespace corvelhost
{

vst3::tresult ComponentHandler::queryInterface(const vst3::TUID iid, void** obj)
{
  if (!obj) return vst3::kInvalidArgument;
  if (vst3::IidEquals(iid, vst3::FUnknown::kIid) || vst3::IidEquals(iid, vst3::IComponentHandler::kIid))
  {
    // A successful query hands out a reference, so the count is raised before the pointer is
    // returned.
    addRef();
    *obj = static_cast<vst3::IComponentHandler*>(this);
    return vst3::kResultOk;
  }
  *obj = nullptr;
  return vst3::kNoInterface;
}

vst3::tresult ComponentHandler::beginEdit(vst3::ParamID id)
{
  // Begin and end carry no value; 0.0 fills the field.
  Record({Edit::kBegin, id, 0.0});
  return vst3::kResultOk;
}

vst3::tresult ComponentHandler::performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized)
{
  Record({Edit::kPerform, id, valueNormalized});
  return vst3::kResultOk;
}

vst3::tresult ComponentHandler::endEdit(vst3::ParamID id)
{
  Record({Edit::kEnd, id, 0.0});
  return vst3::kResultOk;
}

vst3::tresult ComponentHandler::restartComponent(vst3::int32 flags)
{
  mRestartRequests.push_back(flags);
  if (mObserver) mObserver->OnRestart(flags);
  return vst3::kResultOk;
}

void ComponentHandler::Record(const Edit& edit)
{
  mEdits.push_back(edit);
  if (mObserver) mObserver->OnEdit(edit);
}

} // namespace corvelhost
