// The preset-folder scan of CorvelV2: the ".ovs" files of the data folder as preset slots.
#include "core/CorvelV2.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Regular files only: a link, a folder or a device named like a preset is not read.
bool IsRegularFile(const std::string& folder, const dirent& entry)
{
  if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_REG;
  struct stat info;
  return lstat((folder + "/" + entry.d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
} // namespace

void CorvelV2::ScanPresetFolder()
{
  mPresetLists.mScannedPresets.clear();
  dirent** entries = nullptr;
  const int count = scandir(mDataFolder.c_str(), &entries, nullptr, alphasort);
  if (count < 0) return;
  // With fewer than two entries (not even "." and "..") the listing is not trusted.
  for (int i = 0; i < count && count >= 2; ++i)
  {
    const dirent& entry = *entries[i];
    if (std::strstr(entry.d_name, ".ovs") && IsRegularFile(mDataFolder, entry))
    {
      const std::string path = mDataFolder + "/" + entry.d_name;
      std::string name;
      if (ReadPresetFile(path, name, false, true, false, false, nullptr))
      {
        auto preset = std::make_unique<IPreset>();
        LoadPresetFileIntoSlot(preset.get(), path, mStateRestrictToList);
        mPresetLists.mScannedPresets.push_back(std::move(preset));
      }
    }
  }
  for (int i = 0; i < count; ++i)
    std::free(entries[i]);
  std::free(entries);
}
