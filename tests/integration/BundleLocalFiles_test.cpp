// What sits at the paths of the data folder's two files that an instance reads when a host creates
// it, "plugin.ini" and "VST3/default.ovs", through the bundle: a normal file is read as always;
// /dev/zero, a FIFO, a folder or an oversized file is ignored with one line on stderr, and the
// instance starts from its defaults as when the file is missing (before, the FIFO hung the host
// and /dev/zero ran it out of memory).
#include "core/CorvelV2Params.h"
#include "tests/support/BundleUnderTest.h"
#include "tests/support/TempDataHome.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;

// A default preset file that sets "Gain" to -6 dB and "Filter Mode" to "ZD".
const std::string kPresetDocument =
    "<?xml version=\"1.0\" ?><PresetXMLTree version=\"1\"><PluginVendor>Orvanta</PluginVendor>"
    "<PluginName>CorvelV2</PluginName><PluginVersion>v2.3.12</PluginVersion><Preset name=\"Mine\">"
    "<Parameter><Param name=\"Filter Mode\" val=\"2\" /><Param name=\"Gain\" val=\"-6\" /></Parameter>"
    "</Preset></PresetXMLTree>\n";

struct Kind
{
  const char* name;
  bool read; // a normal file is read; every other kind is ignored
  std::function<void(const fs::path& path, const std::string& content, size_t limit)> make;
};

const Kind kKinds[] = {
    {"a normal file", true,
     [](const fs::path& path, const std::string& content, size_t) { std::ofstream(path) << content; }},
    {"/dev/zero", false,
     [](const fs::path& path, const std::string&, size_t) { fs::create_symlink("/dev/zero", path); }},
    {"a FIFO", false,
     [](const fs::path& path, const std::string&, size_t) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
    {"a folder", false, [](const fs::path& path, const std::string&, size_t) { fs::create_directory(path); }},
    // What the product would read, padded with blank lines past the limit.
    {"an oversized file", false,
     [](const fs::path& path, const std::string& content, size_t limit)
     { std::ofstream(path) << content << std::string(limit + 1 - content.size(), '\n'); }},
};

struct LocalFile
{
  const char* name;
  std::function<fs::path(const corveltest::TempDataHome&)> path;
  std::string content;
  size_t limit;
};

const LocalFile kFiles[] = {
    {"plugin.ini", [](const corveltest::TempDataHome& home) { return home.DataFolder() / "plugin.ini"; },
     "HasUI=0\n", 64 * 1024},
    {"default.ovs", [](const corveltest::TempDataHome& home) { return home.PresetFolder() / "default.ovs"; },
     kPresetDocument, 4 * 1024 * 1024},
};

// How many lines of text hold part.
int CountLines(const std::string& text, const std::string& part)
{
  int lines = 0;
  for (size_t start = 0; start < text.size();)
  {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines += text.substr(start, end - start).find(part) != std::string::npos;
    start = end + 1;
  }
  return lines;
}

TEST(BundleLocalFiles, OnlyRegularFilesWithinTheLimitAreRead)
{
  for (const LocalFile& file : kFiles)
    for (const Kind& kind : kKinds)
    {
      SCOPED_TRACE(std::string(file.name) + " as " + kind.name);
      corveltest::TempDataHome home;
      fs::create_directories(home.PresetFolder());
      const fs::path path = file.path(home);
      kind.make(path, file.content, file.limit);

      testing::internal::CaptureStderr();
      double gain = 0.0, filterMode = 0.0;
      {
        BundleUnderTest bundle;
        if (bundle.Loaded())
        {
          vst3::IEditController* controller = bundle.Controller();
          gain = controller->normalizedParamToPlain(kGain, controller->getParamNormalized(kGain));
          filterMode = controller->normalizedParamToPlain(kDAMode, controller->getParamNormalized(kDAMode));
        }
      }
      const std::string messages = testing::internal::GetCapturedStderr();

      EXPECT_EQ(CountLines(messages, path.string() + " "), kind.read ? 0 : 1) << messages;
      if (!kind.read)
      {
        EXPECT_NE(messages.find("ignored"), std::string::npos) << messages;
      }
      // The default preset file's values arrive only from a normal file; the settings file
      // changes neither.
      const bool presetApplied = kind.read && std::string(file.name) == "default.ovs";
      EXPECT_EQ(gain, presetApplied ? -6.0 : 0.0);
      EXPECT_EQ(filterMode, presetApplied ? 2.0 : 0.0);
    }
}

} // namespace
