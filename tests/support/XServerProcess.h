#pragma once
// An X server that a test process starts for itself: on a display number the server picks itself
// (-displayfd, so parallel test programs never collide), its output kept in a file for the failure
// message when asked, and stopped (SIGTERM, waited for) when the object goes.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace corveltest
{

class XServerProcess
{
public:
  XServerProcess() = default;
  ~XServerProcess();
  XServerProcess(const XServerProcess&) = delete;
  XServerProcess& operator=(const XServerProcess&) = delete;

  // Starts args[0] (found in PATH) with args and -displayfd; true once the server accepts
  // connections. Its standard output and error go to outputPath ("" : nowhere). False with the
  // reason when it could not be started or reported no display within timeout.
  bool Start(const std::vector<std::string>& args, std::chrono::milliseconds timeout,
             const std::string& outputPath, std::string& error);
  // ":N" once started, else "".
  const std::string& Display() const { return mDisplay; }

private:
  pid_t mPid = 0;
  std::string mDisplay;
};

} // namespace corveltest
