// cmake --install as a user runs it: the bundle lands in the prefix given, as a whole, and a host
// loads it from there.
#include "tests/support/BundleUnderTest.h"
#include "tests/support/HostProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

namespace
{

namespace fs = std::filesystem;

// The files and folders under root, as paths relative to it.
std::set<std::string> Tree(const fs::path& root)
{
  std::set<std::string> entries;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
    entries.insert(fs::relative(entry.path(), root).string());
  return entries;
}

TEST(Install, PutsTheWholeBundleIntoThePrefixWhereAHostLoadsIt)
{
  std::string prefix = (fs::temp_directory_path() / "corvel-install-XXXXXX").string();
  ASSERT_NE(mkdtemp(prefix.data()), nullptr);
  const corveltest::ProcessResult install =
      corveltest::RunProcess(CORVEL_CMAKE_COMMAND, {"--install", CORVEL_BUILD_DIR, "--prefix", prefix});
  ASSERT_EQ(install.exitCode, 0) << install.out << install.err;

  const fs::path installed = fs::path(prefix) / "CorvelV2.vst3";
  EXPECT_TRUE(fs::is_regular_file(installed / "Contents/x86_64-linux/CorvelV2.so"));
  EXPECT_EQ(Tree(installed), Tree(CORVEL_BUNDLE_PATH));

  std::string error;
  auto plugin = corvelhost::HostedPlugin::Load(installed.string(), "corvel-host", error);
  EXPECT_TRUE(plugin) << error;
  plugin.reset();
  fs::remove_all(prefix);
}

} // namespace
