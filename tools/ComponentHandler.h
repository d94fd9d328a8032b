#pragma once
// The host's component handler: records what the plug-in asks of the host (restarts, edits).
#include "platform/vst3sdk/IEditController.h"

#include <atomic>
#include <vector>

namespace corvelhost
{

class ComponentHandler final : public vst3::IComponentHandler
{
public:
  struct Edit
  {
    enum Kind
    {
      kBegin,
      kPerform,
      kEnd
    } kind;
    vst3::ParamID id;
    vst3::ParamValue value;
  };

  const std::vector<vst3::int32>& RestartRequests() const { return mRestartRequests; }
  const std::vector<Edit>& Edits() const { return mEdits; }
  void Clear()
  {
    mRestartRequests.clear();
    mEdits.clear();
  }
  vst3::uint32 RefCount() const { return mRefCount.load(); }

  vst3::tresult queryInterface(const vst3::TUID iid, void** obj) override;
  vst3::uint32 addRef() override { return ++mRefCount; }
  vst3::uint32 release() override { return --mRefCount; }

  vst3::tresult beginEdit(vst3::ParamID id) override;
  vst3::tresult performEdit(vst3::ParamID id, vst3::ParamValue valueNormalized) override;
  vst3::tresult endEdit(vst3::ParamID id) override;
  vst3::tresult restartComponent(vst3::int32 flags) override;

private:
  std::atomic<vst3::uint32> mRefCount{1};
  std::vector<vst3::int32> mRestartRequests;
  std::vector<Edit> mEdits;
};

} // namespace corvelhost
