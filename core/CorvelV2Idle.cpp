// The idle handler of CorvelV2: the main-thread work that other threads and handlers request.
#include "core/AboutText.h"
#include "core/CorvelV2.h"
#include "core/HostIdentification.h"
#include "core/PluginConfig.h"
#include "update/UpdateCheck.h"

namespace
{
// A check for this product and version, in the background; returns the ticket to wait for.
uint64_t RequestProductUpdateCheck(IMPlugPaths& paths)
{
  char name[kUpdateCheckTextSize];
  MapProductName(kProductName, name);
  return RequestUpdateCheck(paths, name, kVersionText);
}
} // namespace

void CorvelV2::OnIdle()
{
  // 1. Latency, for every host that takes it here (Pro Tools takes it from block processing).
  const int32_t pending = mPendingLatency.load(std::memory_order_relaxed);
  if (GetHostId() != kHostProTools && pending != GetLatency()) ReportLatency(*this, pending);

  // 2. Everything else needs the open editor.
  IEditorUI* ui = GetUI();
  if (!mUIOpen || !ui) return;

  // A "Filter Mode" or tooltip change that came off the main thread reaches the controls now.
  // Acquired, paired with the release that raised the request: the states follow the mode stored
  // before it, so a tick cannot use up the request and grey by the old mode.
  if (mControlStatesPending.exchange(false, std::memory_order_acquire)) UpdateControlStates();

  // 3. Deferred rescale; it waits while a popup menu is showing.
  if (mRescaleRequested.load(std::memory_order_relaxed) && !ui->IsPopupMenuShowing())
  {
    mRescaleRequested.store(false, std::memory_order_relaxed);
    ui->Resize(kEditorWidth, kEditorHeight, static_cast<float>(mGUIScale), true);
  }

  // 4. The automatic update check, once per process and silent: the flag is set first, so that
  // a failed check is not repeated either. The check runs in the background; a later tick takes
  // its outcome (the process-wide flag behind the icon is set when it finishes).
  if (mAutoUpdateCheck.load(std::memory_order_relaxed) > 0 && !gAutoUpdateCheckDone)
  {
    gAutoUpdateCheckDone = true;
    mAutoCheckTicket = RequestProductUpdateCheck(static_cast<IMPlugPaths&>(*this));
  }
  int32_t result = kUpdateCheckNoClient;
  if (mAutoCheckTicket && TakeUpdateCheckResult(static_cast<IMPlugPaths&>(*this), mAutoCheckTicket, result))
    mAutoCheckTicket = 0;

  // Each request flag is cleared before its work: a message box runs a modal loop in which the
  // idle timer fires again, and the nested step must not repeat the work that shows the box.
  // 5. About.
  if (mAboutRequested.exchange(false, std::memory_order_relaxed)) BuildAboutText(*this);

  // 6. The on-demand update check: started (or joined, while a check runs) now, its result shown
  // in a message box at the tick that finds it finished.
  if (mUpdateCheckRequested.exchange(false, std::memory_order_relaxed))
    mOnDemandCheckTicket = RequestProductUpdateCheck(static_cast<IMPlugPaths&>(*this));
  if (mOnDemandCheckTicket &&
      TakeUpdateCheckResult(static_cast<IMPlugPaths&>(*this), mOnDemandCheckTicket, result))
  {
    mOnDemandCheckTicket = 0;
    ReportUpdateCheckResult(static_cast<IMPlugPaths&>(*this), result);
  }

  // 7. The update icon follows the process-wide flag; any value but 0 and 1 stays.
  if (mUpdateIconControlIdx >= 0 && mUpdateIconControlIdx < ui->NControls())
  {
    const bool available = gUpdateAvailable.load(std::memory_order_relaxed);
    const double value = ui->GetControlValue(mUpdateIconControlIdx);
    if ((value == 0.0 && available) || (value == 1.0 && !available))
    {
      ui->SetControlValue(mUpdateIconControlIdx, available ? 1.0 : 0.0);
      ui->SetControlDirty(mUpdateIconControlIdx, true);
    }
  }

  // 8. A queued message box.
  if (mMsgPending)
  {
    mMsgPending = false;
    ui->ShowMessageBox(mMsgText.c_str(), mMsgTitle.c_str(), 0);
  }

  // 9. The clip indicator, once per refresh period of block processing.
  if (mClipLedUpdate.exchange(false, std::memory_order_relaxed) && mClipLedControlIdx >= 0 &&
      mClipLedControlIdx < ui->NControls())
  {
    const double envelope = mClipEnvelope.load(std::memory_order_relaxed);
    if (ui->GetControlValue(mClipLedControlIdx) != envelope)
    {
      ui->SetControlValue(mClipLedControlIdx, envelope);
      ui->SetControlDirty(mClipLedControlIdx, true);
    }
  }
}
