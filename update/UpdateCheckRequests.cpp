// The plug-in's side of the update check: requests, outcomes taken on a later idle tick, and the
// on-demand check's message box.
#include "platform/framework/IEditorUI.h"
#include "platform/framework/IPlugVST3.h"
#include "presets/IMPlugPaths.h"
#include "update/BackgroundUpdateCheck.h"
#include "update/UpdateCheck.h"

#include <cstring>

uint64_t RequestUpdateCheck(IMPlugPaths& paths, const char* productName, const char* localVersion)
{
  // The URL is made here, on the main thread, where the environment is read.
  char url[kUpdateCheckTextSize];
  MakeUpdateCheckUrl(productName, url);
  paths.mErrorCode = -1;
  paths.mErrorText[0] = '\0';
  return StartBackgroundUpdateCheck(url, localVersion);
}

bool TakeUpdateCheckResult(IMPlugPaths& paths, uint64_t ticket, int32_t& result)
{
  UpdateCheckOutcome outcome;
  if (!FinishedUpdateCheckOutcome(ticket, outcome)) return false;
  std::memcpy(paths.mErrorText, outcome.errorText, sizeof(paths.mErrorText));
  paths.mErrorCode = outcome.errorCode;
  result = outcome.result;
  return true;
}

bool ReportUpdateCheckResult(IMPlugPaths& paths, int32_t result)
{
  if (IEditorUI* ui = paths.mPlug ? paths.mPlug->GetUI() : nullptr)
    ui->ShowMessageBox(UpdateCheckResultText(result), kUpdateCheckCaption, 0);
  return result == kUpdateCheckUpdateAvailable;
}
