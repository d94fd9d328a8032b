// Linked into every test program: before any test runs, the application-support folder is moved
// into the temporary folder, so that no plug-in a test constructs (in-process, or in a host tool
// the test starts) keeps its data folder in the real home folder, however the program is run.
// Tests that write into the data folder still take a private folder of their own (TempDataHome).
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace
{
const bool kDataHomeMoved = []
{
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  const std::string path = (base / ("corvel-test-data-home-" + std::to_string(getuid()))).string();
  setenv("XDG_DATA_HOME", path.c_str(), 1);
  return true;
}();
} // namespace
