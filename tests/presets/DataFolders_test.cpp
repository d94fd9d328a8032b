// The data folders under the user's application-support folder and the settings file
// "plugin.ini", whose one key "HasUI" can clear the plug-in's has-editor flag.
#include "core/CorvelV2.h"
#include "platform/framework/AppSupportPath.h"
#include "presets/IMPlugPaths.h"
#include "tests/support/TempDataHome.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace
{
namespace fs = std::filesystem;
using corveltest::TempDataHome;

// Writes the bytes as given, with no line-end translation; the temporary stream is closed at the
// end of the statement, so the file is complete before it is read.
void WriteFile(const fs::path& path, const std::string& content)
{
  std::ofstream(path, std::ios::binary) << content;
}

struct IniCase
{
  std::string label;
  std::optional<std::string> content; // none: no file at all
  // What ReadIniInt must return when asked with the default 1.
  int expected;
};

// Lets gtest print the label for a failing case instead of the struct's raw bytes.
void PrintTo(const IniCase& c, std::ostream* os)
{
  *os << c.label;
}

class SettingsFile : public testing::TestWithParam<IniCase>
{
protected:
  // Each parameter gets its own data home, so no settings file is left over from another case.
  TempDataHome mHome;
};

TEST_P(SettingsFile, HasUIReadsAsExpected)
{
  const IniCase& c = GetParam();
  IMPlugPaths paths;
  // The data folder must exist before the settings file can be written into it.
  paths.InitDataFolders();
  if (c.content) WriteFile(mHome.DataFolder() / "plugin.ini", *c.content);
  EXPECT_EQ(paths.ReadIniInt("GUI", "HasUI", 1), c.expected);
}

// Labels contain spaces, which test names cannot hold, hence the generated names Case0, Case1 and
// on. The section argument has no effect: the last HasUI line in the file decides. 99999999999
// exceeds int and clamps to 2147483647. With 2047 x's the read ends exactly before "HasUI=0",
// which then starts a piece and matches; with 2046, 'H' ends the first piece and "asUI=0" begins
// the next, so neither matches and the default 1 comes back.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsFile,
    testing::Values(
        IniCase{"no file", std::nullopt, 1}, IniCase{"empty file", "", 1}, IniCase{"zero", "HasUI=0\n", 0},
        IniCase{"blank after equals", "HasUI= 0\n", 0}, IniCase{"negative", "HasUI=-3\n", -3},
        IniCase{"plus sign", "HasUI=+7\n", 7}, IniCase{"trailing letters ignored", "HasUI=0abc\n", 0},
        IniCase{"hex is read as decimal 0", "HasUI=0x10\n", 0}, IniCase{"blank before key", " HasUI=0\n", 1},
        IniCase{"blank before equals", "HasUI =0\n", 1}, IniCase{"other case", "hasui=0\n", 1},
        IniCase{"longer key", "HasUIx=0\n", 1}, IniCase{"nothing after equals", "HasUI=\n", 1},
        IniCase{"letters after equals", "HasUI=abc\n", 1}, IniCase{"sign alone", "HasUI=-\n", 1},
        IniCase{"last line wins, sections ignored", "[GUI]\nHasUI=0\n[Other]\nHasUI=1\n", 1},
        IniCase{"section of another name", "[Audio]\nHasUI=0\n", 0},
        IniCase{"comment-like lines ignored", "; HasUI=1\n# HasUI=1\nHasUI=0\n", 0},
        IniCase{"no final line break", "HasUI=0", 0}, IniCase{"CRLF line ends", "HasUI=1\r\nHasUI=0\r\n", 0},
        IniCase{"out of range clamps", "HasUI=99999999999\n", 2147483647},
        // A line longer than the buffer arrives in pieces; a piece can match.
        // 2047 characters fill one read; the rest of the line is tested on its own.
        IniCase{"piece of a long line matches", std::string(2047, 'x') + "HasUI=0\n", 0},
        IniCase{"key split across pieces", std::string(2046, 'x') + "HasUI=0\n", 1}),
    [](const testing::TestParamInfo<IniCase>& info) { return "Case" + std::to_string(info.index); });

// Only a regular file within the size limit is read: anything else at the file's path counts as a
// missing file, with one line on stderr (and a FIFO no longer blocks the read).
TEST(SettingsFile, OnlyARegularFileWithinTheLimitIsRead)
{
  const std::string setting = "HasUI=0\n";
  // padded(n) yields exactly n bytes: the 8-byte setting followed by n minus 8 line breaks, so it
  // needs n of at least 8.
  const auto padded = [&](size_t size) { return setting + std::string(size - setting.size(), '\n'); };
  const struct
  {
    const char* what;
    std::function<void(const fs::path&)> make;
    int expected;
  } cases[] = {
      {"a file at the limit",
       [&](const fs::path& p) { WriteFile(p, padded(IMPlugPaths::kSettingsFileLimitBytes)); }, 0},
      {"a file one byte over the limit",
       [&](const fs::path& p) { WriteFile(p, padded(IMPlugPaths::kSettingsFileLimitBytes + 1)); }, 1},
      {"/dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, 1},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }, 1},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, 1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.what);
    // A fresh data home for each case, since the cases create different kinds of object at the
    // same path.
    TempDataHome home;
    IMPlugPaths paths;
    paths.InitDataFolders();
    c.make(home.DataFolder() / "plugin.ini");
    testing::internal::CaptureStderr();
    EXPECT_EQ(paths.ReadIniInt("GUI", "HasUI", 1), c.expected);
    const std::string messages = testing::internal::GetCapturedStderr();
    // Only the file that is read (result 0) is silent; every refused path leaves a message on
    // stderr.
    EXPECT_EQ(messages.empty(), c.expected == 0) << messages;
  }
}

TEST(DataFolders, AreMadeUnderTheApplicationSupportFolder)
{
  TempDataHome home;
  IMPlugPaths paths;
  // Until InitDataFolders runs, no folder is known.
  EXPECT_TRUE(paths.GetDataFolder().empty());
  paths.InitDataFolders();
  EXPECT_EQ(paths.GetDataFolder(), home.DataFolder().string());
  EXPECT_EQ(paths.GetPresetFolder(), home.PresetFolder().string());
  EXPECT_TRUE(fs::is_directory(home.DataFolder()));
  EXPECT_TRUE(fs::is_directory(home.PresetFolder()));
}

TEST(DataFolders, ExistingFoldersKeepTheirPermissions)
{
  TempDataHome home;
  fs::create_directory(home.DataFolder());
  fs::create_directory(home.PresetFolder());
  // Modes unlike the ones the code would choose, so that a chmod on existing folders would show.
  chmod(home.DataFolder().c_str(), 0750);
  chmod(home.PresetFolder().c_str(), 0705);
  IMPlugPaths paths;
  paths.InitDataFolders();
  struct stat info;
  ASSERT_EQ(stat(home.DataFolder().c_str(), &info), 0);
  // The mask keeps the permission bits along with setuid, setgid and sticky, and drops the
  // file-type bits.
  EXPECT_EQ(info.st_mode & 07777, 0750u);
  ASSERT_EQ(stat(home.PresetFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0705u);
}

TEST(DataFolders, AFileInPlaceOfTheDataFolderIsLeftAloneAndSettingsFallBack)
{
  TempDataHome home;
  // The data folder's path holds a regular file, whose content would read as HasUI=0.
  WriteFile(home.DataFolder(), "HasUI=0\n");
  IMPlugPaths paths;
  paths.InitDataFolders();
  EXPECT_TRUE(fs::is_regular_file(home.DataFolder()));
  EXPECT_FALSE(fs::exists(home.PresetFolder()));
  // The 0 in that file is not read, because the data folder is not a folder; the default 1 comes
  // back.
  EXPECT_EQ(paths.ReadIniInt("GUI", "HasUI", 1), 1);
}

TEST(AppSupportFolder, ComesFromXdgDataHomeOrTheHomeFolder)
{
  TempDataHome home; // also restores XDG_DATA_HOME afterwards
  // TempDataHome points XDG_DATA_HOME at its own path, so that path is the application-support
  // folder.
  EXPECT_EQ(AppSupportPath(), home.Path().string());

  setenv("XDG_DATA_HOME", (home.Path().string() + "/nested/data//").c_str(), 1);
  // Trailing slashes, doubled ones included, are removed.
  EXPECT_EQ(AppSupportPath(), home.Path().string() + "/nested/data");
  EXPECT_TRUE(fs::is_directory(home.Path() / "nested/data")) << "a missing XDG data home is created";

  // A relative path is not a valid XDG value: the home folder's default applies.
  const char* previousHome = std::getenv("HOME");
  // Copied now, because the getenv pointer may not outlive the setenv calls below.
  const std::string savedHome = previousHome ? previousHome : "";
  setenv("HOME", home.Path().c_str(), 1);
  setenv("XDG_DATA_HOME", "relative/data", 1);
  // Both a relative XDG value and an unset one lead to HOME/.local/share, which is created if
  // missing.
  EXPECT_EQ(AppSupportPath(), home.Path().string() + "/.local/share");
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(AppSupportPath(), home.Path().string() + "/.local/share");
  EXPECT_TRUE(fs::is_directory(home.Path() / ".local/share"));
  if (previousHome)
    setenv("HOME", savedHome.c_str(), 1);
  else
    unsetenv("HOME");
}

struct PlugDeleter
{
  // Ends the plug-in through the reference count of its IComponent base instead of delete; the
  // cast picks that base.
  void operator()(CorvelV2* plug) const { static_cast<vst3::IComponent*>(plug)->release(); }
};

TEST(HasUISetting, ZeroClearsTheHasEditorFlagAnythingElseKeepsIt)
{
  TempDataHome home;
  // With the data folder there but no settings file, the first plug-in keeps the default, so
  // has-editor is true.
  fs::create_directories(home.DataFolder());
  {
    // Each plug-in lives in its own block, so it is released before the file is rewritten, and
    // each construction reads the file as it is at that moment.
    std::unique_ptr<CorvelV2, PlugDeleter> plug(new CorvelV2(InstanceInfo{}));
    EXPECT_TRUE(plug->GetHasUI());
    EXPECT_EQ(plug->GetDataFolder(), home.DataFolder().string());
  }
  WriteFile(home.DataFolder() / "plugin.ini", "[GUI]\nHasUI=0\n");
  {
    std::unique_ptr<CorvelV2, PlugDeleter> plug(new CorvelV2(InstanceInfo{}));
    EXPECT_FALSE(plug->GetHasUI());
  }
  // A value of 2 leaves the flag set: only zero clears it.
  WriteFile(home.DataFolder() / "plugin.ini", "HasUI=2\n");
  {
    std::unique_ptr<CorvelV2, PlugDeleter> plug(new CorvelV2(InstanceInfo{}));
    EXPECT_TRUE(plug->GetHasUI());
  }
}

} // namespace
