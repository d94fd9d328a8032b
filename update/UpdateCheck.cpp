#include "update/UpdateCheck.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <curl/curl.h>

#ifndef CORVEL_UPDATE_URL
#error "CORVEL_UPDATE_URL must come from the build settings"
#endif

bool gAutoUpdateCheckDone = false;
std::atomic<bool> gUpdateAvailable{false};

namespace
{
// Builds without graphics acceleration that ask for the same product: the name less "nogpu".
constexpr const char* kNoGpuProductNames[] = {"CorvelV2nogpu"};
constexpr size_t kNoGpuSuffixLength = 5;

// The only schemes the check may speak, for the request and for any redirect libcurl is told of;
// a file or another protocol is never opened, whatever the address says.
constexpr char kAllowedProtocols[] = "http,https";

// One "%d" of the version format: leading white space, an optional sign and at least one digit.
// Numbers beyond the 32-bit range are clamped (the C conversion leaves them undefined). Returns
// the character after the number, or null when there is none.
const char* ReadVersionField(const char* text, int32_t& field)
{
  char* end = nullptr;
  const long long value = std::strtoll(text, &end, 10);
  if (end == text) return nullptr;
  field = value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int32_t>(value);
  return end;
}

// Reads "%d.%d.%d" from the start of text into fields; returns how many numbers were read. Fields
// after a failed one keep their values.
int ReadVersion(const char* text, int32_t (&fields)[3])
{
  const char* p = text;
  for (int i = 0; i < 3; ++i)
  {
    if (i > 0)
    {
      if (*p != '.') return i;
      ++p;
    }
    p = ReadVersionField(p, fields[i]);
    if (!p) return i;
  }
  return 3;
}

// major x 10000 + minor x 100 + patch: a minor or patch number above 99 carries into the next
// field. Computed in 64 bits so that absurd answers compare instead of overflowing.
int64_t VersionNumber(const int32_t (&fields)[3])
{
  return int64_t{fields[0]} * 10000 + int64_t{fields[1]} * 100 + fields[2];
}

// The comparison of a received answer with the local version.
int32_t CompareAnswer(const std::string& answer, const char* localVersion)
{
  int32_t fields[3] = {0, 0, 0};
  if (ReadVersion(answer.c_str(), fields) < 3) return kUpdateCheckProductNotFound;
  const int64_t remote = VersionNumber(fields);
  // The local version is read into the same fields, as the version format has always been read.
  ReadVersion(localVersion ? localVersion : "", fields);
  const int64_t local = VersionNumber(fields);
  if (remote == local) return kUpdateCheckUpToDate;
  return remote > local ? kUpdateCheckUpdateAvailable : kUpdateCheckOlderAvailable;
}

// libcurl's progress callback: a non-zero answer ends the transfer (as aborted).
int StopWhenAsked(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  return static_cast<const std::atomic<bool>*>(stop)->load(std::memory_order_relaxed) ? 1 : 0;
}

// The options of the one request. The connect time-out covers name resolution, connect and the
// TLS handshake; the overall one the whole transfer. NOSIGNAL keeps libcurl off the process's
// signals, which the host's other threads own. A redirect answer is not followed: its own body is
// the answer. QUICK_EXIT makes the time-outs, and a stop, hold during a name look-up too: libcurl
// resolves names on a look-up thread of its own, which it would otherwise wait for (as long as
// the system's resolver takes, tens of seconds with name servers that do not answer); with it,
// that thread is left to end on its own.
CURLcode ConfigureTransfer(CURL* curl, const char* url, UpdateCheckResponse& response,
                           const UpdateTransferTimeouts& timeouts, const std::atomic<bool>* stop)
{
  const CURLcode codes[] = {
      curl_easy_setopt(curl, CURLOPT_URL, url),
      curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendResponseData),
      curl_easy_setopt(curl, CURLOPT_WRITEDATA, static_cast<void*>(&response)),
      curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeouts.connectMs),
      curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeouts.totalMs),
      curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, kAllowedProtocols),
      curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, kAllowedProtocols),
      curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L),
      curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L),
      curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L),
  };
  // A libcurl that does not know an option (the protocol restriction above all) gets no request.
  for (const CURLcode code : codes)
    if (code != CURLE_OK) return code;
  if (!stop) return CURLE_OK;
  const CURLcode stopCodes[] = {
      curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &StopWhenAsked),
      curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop)),
      curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L),
  };
  for (const CURLcode code : stopCodes)
    if (code != CURLE_OK) return code;
  return CURLE_OK;
}
} // namespace

void InitUpdateCheckTransfers()
{
  static const CURLcode code = curl_global_init(CURL_GLOBAL_ALL);
  (void)code; // on failure curl_easy_init tries again, and without it there is no handle
}

void MapProductName(const char* name, char* mapped)
{
  if (!name) name = "";
  size_t length = std::strlen(name);
  for (const char* noGpuName : kNoGpuProductNames)
    if (std::strcmp(name, noGpuName) == 0) length -= kNoGpuSuffixLength;
  std::snprintf(mapped, kUpdateCheckTextSize, "%.*s", static_cast<int>(length), name);
}

const char* UpdateServiceAddress()
{
  const char* address = std::getenv(kUpdateUrlEnvironmentVariable);
  return address && *address ? address : CORVEL_UPDATE_URL;
}

void MakeUpdateCheckUrl(const char* productName, char* url)
{
  std::snprintf(url, kUpdateCheckTextSize, "%s/versioncheck?productname=%s", UpdateServiceAddress(),
                productName ? productName : "");
}

const char* UpdateCheckResultText(int32_t result)
{
  switch (result)
  {
  case kUpdateCheckServiceUnavailable:
    return "Service not available";
  case kUpdateCheckProductNotFound:
    return "Product not found";
  case kUpdateCheckUpToDate:
    return "Plugin is up to date";
  case kUpdateCheckUpdateAvailable:
    return "Plugin update is available";
  case kUpdateCheckOlderAvailable:
    return "Older plugin version available";
  default:
    return "Unknown";
  }
}

size_t AppendResponseData(char* data, size_t size, size_t count, void* response)
{
  auto& answer = *static_cast<UpdateCheckResponse*>(response);
  const size_t bytes = size * count;
  const size_t room = kUpdateAnswerLimitBytes - answer.text.size();
  if (bytes <= room)
  {
    answer.text.append(data, bytes);
    return bytes;
  }
  // Anything short of the full count makes libcurl stop the transfer.
  answer.text.append(data, room);
  answer.capped = true;
  return 0;
}

int32_t CheckForUpdate(const char* localVersion, const char* url, char* errorText, int32_t* errorCode,
                       const UpdateTransferTimeouts& timeouts, const std::atomic<bool>* stop)
{
  UpdateCheckResponse response;
  int32_t result = kUpdateCheckNoClient;
  InitUpdateCheckTransfers();
  if (CURL* curl = curl_easy_init())
  {
    CURLcode code = ConfigureTransfer(curl, url, response, timeouts, stop);
    if (code == CURLE_OK) code = curl_easy_perform(curl);
    if (errorText) std::snprintf(errorText, kUpdateCheckTextSize, "%s", curl_easy_strerror(code));
    if (errorCode) *errorCode = static_cast<int32_t>(code);
    // An answer stopped at the size limit is judged by what was kept: a long body that begins with
    // a version still names that version.
    const bool answered = code == CURLE_OK || (code == CURLE_WRITE_ERROR && response.capped);
    result = answered ? CompareAnswer(response.text, localVersion) : kUpdateCheckServiceUnavailable;
    curl_easy_cleanup(curl);
  }
  return result;
}
