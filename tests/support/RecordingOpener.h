#pragma once
// A stand-in xdg-open, first on PATH for the life of the object (programs started meanwhile inherit
// it), that appends one line per call to a log: its arguments joined by "|". It lives in a folder of
// its own, or in the folder given.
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
  RecordingOpener() : RecordingOpener(MakeFolder(), true) {}
  explicit RecordingOpener(const std::filesystem::path& folder) : RecordingOpener(folder, false) {}
  ~RecordingOpener()
  {
    setenv("PATH", mOldPath.c_str(), 1);
    std::error_code ignored;
    if (mOwnsFolder) std::filesystem::remove_all(mFolder, ignored);
  }
  RecordingOpener(const RecordingOpener&) = delete;
  RecordingOpener& operator=(const RecordingOpener&) = delete;

  // The calls so far.
  std::vector<std::string> Calls() const
  {
    std::vector<std::string> calls;
    std::ifstream in(mLog);
    for (std::string line; std::getline(in, line);)
      calls.push_back(line);
    return calls;
  }
  // The calls so far, once at least `count` have arrived (or after ten seconds).
  std::vector<std::string> WaitForCalls(size_t count = 1) const
  {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::vector<std::string> calls = Calls();
    while (calls.size() < count && std::chrono::steady_clock::now() < deadline)
    {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      calls = Calls();
    }
    return calls;
  }

private:
  RecordingOpener(const std::filesystem::path& folder, bool ownsFolder)
      : mFolder(folder), mLog(folder / "opened.txt"), mOwnsFolder(ownsFolder)
  {
    std::filesystem::create_directories(mFolder);
    const std::filesystem::path script = mFolder / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nIFS='|'\nprintf '%s\\n' \"$*\" >> '" << mLog.string() << "'\n";
    chmod(script.c_str(), 0755);
    const char* path = std::getenv("PATH");
    mOldPath = path ? path : "";
    setenv("PATH", (mFolder.string() + ":" + mOldPath).c_str(), 1);
  }
  static std::filesystem::path MakeFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-opener-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    return pattern;
  }

  std::filesystem::path mFolder;
  std::filesystem::path mLog;
  bool mOwnsFolder;
  std::string mOldPath;
};

} // namespace corveltest
