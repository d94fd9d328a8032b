// Linked into every test program: before any test runs, the update check is pointed at a closed
// port on the loopback address and proxies are switched off, so that no plug-in a test runs
// (in-process, or in a host tool or a DAW the test starts) ever asks the maker's service or any
// other address outside the machine. Tests of the update check point it at their own loopback
// server (LoopbackHttpServer.h) for as long as they need it.
#include <cstdlib>

namespace
{
const bool kUpdateServiceMoved = []
{
  // Port 1 on the loopback address: nothing listens there, so a check fails at once.
  setenv("CORVEL_UPDATE_URL", "http://127.0.0.1:1", 1);
  setenv("no_proxy", "*", 1);
  setenv("NO_PROXY", "*", 1);
  return true;
}();
} // namespace
