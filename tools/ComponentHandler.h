#pragma once
// The host's component handler: records what the plug-in asks of the host (restarts, edits), and
// tells an observer of each as it arrives (the editor command prints them as they come).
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

  class Observer
  {
  public:
    virtual void OnEdit(const Edit& edit) = 0;
    virtual void OnRestart(vst3::int32 flags) = 0;

  protected:
    ~Observer() = default;
  };

  // One observer at a time; null stops the reports. The records are kept either way.
  void SetObserver(Observer* observer) { mObserver = observer; }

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
  void Record(const Edit& edit);

  std::atomic<vst3::uint32> mRefCount{1};
  Observer* mObserver = nullptr;
  std::vector<vst3::int32> mRestartRequests;
  std::vector<Edit> mEdits;
};

} // namespace corvelhost
