#pragma once
// A private, empty application-support folder for one test: XDG_DATA_HOME points at a new
// temporary folder while the object lives, and the folder goes with it. Tests that write into the
// plug-in's data folder use it, so they neither touch the real home folder nor meet each other.
#include <cstdlib>
#include <filesystem>
#include <string>

namespace corveltest
{

class TempDataHome
{
public:
  TempDataHome()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvel-data-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    mPath = pattern;
    const char* previous = std::getenv("XDG_DATA_HOME");
    mHadPrevious = previous != nullptr;
    if (previous) mPrevious = previous;
    setenv("XDG_DATA_HOME", mPath.c_str(), 1);
  }
  ~TempDataHome()
  {
    if (mHadPrevious)
      setenv("XDG_DATA_HOME", mPrevious.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    std::filesystem::permissions(mPath, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
    std::filesystem::remove_all(mPath, ignored);
  }
  TempDataHome(const TempDataHome&) = delete;
  TempDataHome& operator=(const TempDataHome&) = delete;

  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path DataFolder() const { return mPath / "CorvelV2"; }
  std::filesystem::path PresetFolder() const { return DataFolder() / "VST3"; }

private:
  std::filesystem::path mPath;
  std::string mPrevious;
  bool mHadPrevious = false;
};

} // namespace corveltest
