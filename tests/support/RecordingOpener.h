#pragma once
// A stand-in xdg-open, first on PATH for the life of the object (programs started meanwhile inherit
// it), that appends one line per call to a log: its arguments joined by "|".
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace corveltest
{

class RecordingOpener
{
public:
  explicit RecordingOpener(const std::filesystem::path& folder) : mLog(folder / "opened.txt")
  {
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nIFS='|'\nprintf '%s\\n' \"$*\" >> '" << mLog.string() << "'\n";
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    mOldPath = path ? path : "";
    setenv("PATH", (folder.string() + ":" + mOldPath).c_str(), 1);
  }
  ~RecordingOpener() { setenv("PATH", mOldPath.c_str(), 1); }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // The calls so far, once `count` have arrived (or after ten seconds).
  std::vector<std::string> WaitForCalls(size_t count) const
  {
    std::vector<std::string> calls;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;)
    {
      calls.clear();
      std::ifstream in(mLog);
      for (std::string line; std::getline(in, line);)
        calls.push_back(line);
      if (calls.size() >= count || std::chrono::steady_clock::now() >= deadline) return calls;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

private:
  std::filesystem::path mLog;
  std::string mOldPath;
};

} // namespace corveltest
