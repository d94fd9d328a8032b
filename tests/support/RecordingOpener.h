#pragma once
// A stand-in xdg-open, first on PATH while the object lives, that appends one line per call to a log:
// its arguments joined by "|" (an address that reached it as several arguments shows the joins).
// The plug-in starts the opener and does not wait for it, so calls arrive in their own time:
// WaitForCalls polls for the ones a test expects; AllCalls waits until every stand-in this program
// started has ended, after which no call can still arrive (for tests that check what was not opened).
#include "tests/support/PollUntil.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace corveltest
{

class RecordingOpener
{
public:
  RecordingOpener()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-opener-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    mFolder = pattern;
    mLog = mFolder / "calls.txt";
    const std::filesystem::path script = mFolder / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nIFS='|'\nprintf '%s\\n' \"$*\" >> '" << mLog.string() << "'\n";
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    mOldPath = path ? path : "";
    setenv("PATH", (mFolder.string() + ":" + mOldPath).c_str(), 1);
  }
  ~RecordingOpener()
  {
    setenv("PATH", mOldPath.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(mFolder, ignored);
  }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // The calls that have arrived so far.
  std::vector<std::string> Calls() const
  {
    std::vector<std::string> calls;
    std::ifstream in(mLog);
    for (std::string line; std::getline(in, line);)
      calls.push_back(line);
    return calls;
  }

  // The calls once at least count have arrived (or whatever arrived within ten seconds).
  std::vector<std::string> WaitForCalls(size_t count) const
  {
    std::vector<std::string> calls;
    PollUntil([&] { return (calls = Calls()).size() >= count; }, kTimeout);
    return calls;
  }

  // Every call there will be: the calls once no stand-in started by this program runs any more
  // (or after ten seconds).
  std::vector<std::string> AllCalls() const
  {
    PollUntil([] { return StandIns(true).empty(); }, kTimeout);
    return Calls();
  }

  // The stand-in processes this program started: running ones only, or also those that have
  // ended and were not collected yet (a process started is one of them until it is collected).
  static std::vector<pid_t> StandIns(bool runningOnly)
  {
    std::vector<pid_t> found;
    const pid_t self = getpid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error))
    {
      const std::string name = entry.path().filename().string();
      if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        continue;
      // "pid (command) state ppid ...": the command may hold spaces and parentheses.
      std::string stat;
      std::getline(std::ifstream(entry.path() / "stat"), stat);
      const size_t open = stat.find('(');
      const size_t close = stat.rfind(')');
      if (open == std::string::npos || close == std::string::npos || close < open) continue;
      char state = 0;
      pid_t parent = 0;
      std::istringstream(stat.substr(close + 1)) >> state >> parent;
      if (parent == self && stat.substr(open + 1, close - open - 1) == "xdg-open" &&
          !(runningOnly && state == 'Z'))
        found.push_back(static_cast<pid_t>(std::stol(name)));
    }
    std::sort(found.begin(), found.end());
    return found;
  }

private:
  static constexpr std::chrono::seconds kTimeout{10};

  std::filesystem::path mFolder;
  std::filesystem::path mLog;
  std::string mOldPath;
};

} // namespace corveltest
