#pragma once
// The update check: one HTTP GET to the maker's version service, whose answer "major.minor.patch"
// is compared with the product's own version. The idle handler asks for it while the editor is
// open: automatically once per process without a message, and on demand with a message box. The
// transfer itself runs on a worker thread (BackgroundUpdateCheck.h), never on the host's main
// thread.
//
// The connection (name look-up, connect and TLS handshake together) may take up to
// kUpdateConnectTimeoutMs, also when the name look-up never returns, and the whole transfer up to
// kUpdateTransferTimeoutMs; the answer is read only up to kUpdateAnswerLimitBytes. Only http and
// https are spoken; redirects are not followed; TLS peer verification is libcurl's default (on).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class IMPlugPaths;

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

// The limits of one check. A slow network may take its time to connect; once connected, a service
// that accepts and then trickles must not hold the transfer for ever, and 30 s is ample for a
// 4 KiB answer. A version text is a few bytes; an error page is read far enough to see that it is
// not one.
constexpr long kUpdateConnectTimeoutMs = 25000;
constexpr long kUpdateTransferTimeoutMs = 30000;
constexpr size_t kUpdateAnswerLimitBytes = 4096;

// The time-outs of one transfer, in milliseconds: the connection phase (name look-up included),
// and the whole transfer. The product uses the defaults; tests pass shorter ones.
struct UpdateTransferTimeouts
{
  long connectMs = kUpdateConnectTimeoutMs;
  long totalMs = kUpdateTransferTimeoutMs;
};

// The environment variable that points the check at another service address (a mirror, a test
// server); empty or unset means the address the product was built with.
constexpr char kUpdateUrlEnvironmentVariable[] = "CORVEL_UPDATE_URL";
// The caption of the on-demand check's message box.
constexpr char kUpdateCheckCaption[] = "Check for update";

// Process-wide: the automatic check has started in this process (never cleared; main thread
// only), and the latest finished check of any instance reported a newer version (written when a
// check finishes, read by every instance's idle handler).
extern bool gAutoUpdateCheckDone;
extern std::atomic<bool> gUpdateAvailable;

// The answer as the transfer collects it: at most kUpdateAnswerLimitBytes, and whether more was
// offered (the transfer is stopped there).
struct UpdateCheckResponse
{
  std::string text;
  bool capped = false;
};

// Writes the product name to send (at most kUpdateCheckTextSize characters with the zero). A build
// without graphics acceleration ("...nogpu") asks for the product it is a build of.
void MapProductName(const char* name, char* mapped);
// The service address: the environment variable when set and not empty, else the built-in one.
const char* UpdateServiceAddress();
// The request URL for a product name, cut to kUpdateCheckTextSize characters with the zero. The
// name goes in unescaped: it is a constant of the build.
void MakeUpdateCheckUrl(const char* productName, char* url);
// The text a result is shown with; "Unknown" for codes outside the table.
const char* UpdateCheckResultText(int32_t result);

// The transfer's write callback: appends size x count bytes of data to the UpdateCheckResponse at
// response. Past kUpdateAnswerLimitBytes it keeps what fits, marks the response capped and stops
// the transfer.
size_t AppendResponseData(char* data, size_t size, size_t count, void* response);
// libcurl's global set-up (TLS library included), made by the first call in the process and never
// undone: a look-up thread that an earlier transfer left behind may still be running, and the
// set-up must not be torn down under it. Takes a few milliseconds once.
void InitUpdateCheckTransfers();
// Asks the service at url and compares its answer with localVersion, on the calling thread, within
// timeouts; errorText (kUpdateCheckTextSize) and errorCode receive the library's text and code for
// the transfer. When stop is given, the transfer ends as failed soon after *stop turns true
// (libcurl asks about once a second while it waits, four times a second during a name look-up).
// Returns an EUpdateCheckResult. Any thread; makes libcurl's global set-up when it has not been
// made.
int32_t CheckForUpdate(const char* localVersion, const char* url, char* errorText, int32_t* errorCode,
                       const UpdateTransferTimeouts& timeouts = {}, const std::atomic<bool>* stop = nullptr);

// The plug-in's side of a check, on the main thread. RequestUpdateCheck resets the diagnostics of
// paths and starts a check of the URL for productName in the background, or joins the check that
// runs; it returns the ticket to wait for and never waits for the transfer.
uint64_t RequestUpdateCheck(IMPlugPaths& paths, const char* productName, const char* localVersion);
// Whether the check of ticket has finished; if so, its diagnostics are in paths and result holds
// its code. Never waits.
bool TakeUpdateCheckResult(IMPlugPaths& paths, uint64_t ticket, int32_t& result);
// The on-demand check's report: the result's text in a message box of the owning plug-in's open
// editor. Returns whether a newer version was reported.
bool ReportUpdateCheckResult(IMPlugPaths& paths, int32_t result);
