#include "update/UpdateCheck.h"

#include <cstdio>

bool gAutoUpdateCheckDone = false;
bool gUpdateAvailable = false;

// Seams for the update check: this build creates no transfer client, so every check ends as one
// whose client could not be created, and nothing is shown. The transfer, the comparison of
// versions and the message box replace these bodies when the update check is built.

void MapProductName(const char* name, char* mapped)
{
  std::snprintf(mapped, kUpdateCheckTextSize, "%s", name ? name : "");
}

void MakeUpdateCheckUrl(const char*, char* url)
{
  url[0] = '\0';
}

int32_t CheckForUpdate(const char*, const char*, char* errorText, int32_t* errorCode)
{
  if (errorText) errorText[0] = '\0';
  if (errorCode) *errorCode = -1;
  return kUpdateCheckNoClient;
}

bool CheckForUpdateAndReport(IPlugVST3&, const char*, const char*)
{
  return false;
}
