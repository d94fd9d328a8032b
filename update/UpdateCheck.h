#pragma once
// The update check: one request to the maker's version service, whose answer "major.minor.patch"
// is compared with the product's own version. The idle handler runs it on the main thread while
// the editor is open: automatically once per process, and on demand with a message box.
//
// This build has no transfer client yet: the functions below are the interface the idle handler
// calls, and their bodies do no network work (see UpdateCheck.cpp). Nothing reaches them before an
// editor can open.
#include <cstdint>

class IPlugVST3;

enum EUpdateCheckResult : int32_t
{
  kUpdateCheckNoClient = -1,          // the transfer handle was not created
  kUpdateCheckServiceUnavailable = 0, // the transfer failed
  kUpdateCheckProductNotFound = 1,    // the answer does not begin with three dot-separated numbers
  kUpdateCheckUpToDate = 3,
  kUpdateCheckUpdateAvailable = 4,
  kUpdateCheckOlderAvailable = 5,
};

// Size of the product name, URL and error-text buffers.
constexpr int kUpdateCheckTextSize = 1024;

// Process-wide, main thread only: the automatic check has started in this process (never
// cleared), and the latest check of any instance reported a newer version.
extern bool gAutoUpdateCheckDone;
extern bool gUpdateAvailable;

// Writes the product name to send (at most kUpdateCheckTextSize characters with the zero).
void MapProductName(const char* name, char* mapped);
// The request URL for a product name (at most kUpdateCheckTextSize characters with the zero).
void MakeUpdateCheckUrl(const char* productName, char* url);
// Asks the service synchronously; errorText (kUpdateCheckTextSize) and errorCode receive the
// transfer's diagnostics. Returns an EUpdateCheckResult.
int32_t CheckForUpdate(const char* localVersion, const char* url, char* errorText, int32_t* errorCode);
// The on-demand check: runs the request, shows the result in a message box of the plug-in's editor
// and returns whether a newer version was reported.
bool CheckForUpdateAndReport(IPlugVST3& plug, const char* productName, const char* localVersion);
