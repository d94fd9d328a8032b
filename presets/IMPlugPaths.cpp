#include "presets/IMPlugPaths.h"

#include "platform/framework/AppSupportPath.h"
#include "presets/LocalFileRead.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

namespace
{
// The folder is made only when nothing exists at its path, whatever stat's reason for failing.
void CreateFolderIfMissing(const std::string& path)
{
  struct stat info;
  if (stat(path.c_str(), &info) != 0) mkdir(path.c_str(), 0777);
}

// The value of a settings line for key, in the C conversion "%d"'s syntax; false when the line
// does not set it. Values beyond the 32-bit range are clamped (the C conversion leaves them
// undefined).
bool ParseSettingsLine(const char* line, const char* key, int& value)
{
  const size_t keyLength = std::strlen(key);
  if (std::strncmp(line, key, keyLength) != 0 || line[keyLength] != '=') return false;
  const char* p = line + keyLength + 1;
  while (std::isspace(static_cast<unsigned char>(*p)))
    ++p;
  const char* digits = (*p == '+' || *p == '-') ? p + 1 : p;
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return false;
  errno = 0;
  const long parsed = std::strtol(p, nullptr, 10);
  value = parsed > INT_MAX ? INT_MAX : parsed < INT_MIN ? INT_MIN : static_cast<int>(parsed);
  return true;
}
} // namespace

void IMPlugPaths::InitDataFolders()
{
  mDataFolder.clear();
  mPresetFolder.clear();
  mDataFolder = AppSupportPath() + "/" + kProductFolderName;
  CreateFolderIfMissing(mDataFolder);
  mPresetFolder = mDataFolder + "/" + kPresetFolderName;
  CreateFolderIfMissing(mPresetFolder);
}

int IMPlugPaths::ReadIniInt(const char*, const char* key, int defaultValue) const
{
  // Without a data folder there is no settings file to read (and no reason to look at "/").
  if (mDataFolder.empty() || !key) return defaultValue;
  const std::string path = mDataFolder + "/" + kSettingsFileName;
  std::string text;
  if (ReadLocalFile(path, kSettingsFileLimitBytes, text) != LocalFileRead::kRead) return defaultValue;
  int result = defaultValue;
  // The file is taken line by line as fgets reads it into the line buffer: a piece ends after a
  // line break or when the buffer is full, so a line longer than the buffer arrives in pieces, each
  // tested like a line of its own; the last line counts also without a final line break. A piece
  // is text up to its first zero byte.
  char line[kSettingsLineBufferSize];
  size_t pos = 0;
  while (pos < text.size())
  {
    size_t n = 0;
    while (n < sizeof(line) - 1 && pos + n < text.size())
    {
      const char c = text[pos + n];
      line[n++] = c;
      if (c == '\n') break;
    }
    line[n] = '\0';
    pos += n;
    int value = 0;
    if (ParseSettingsLine(line, key, value)) result = value;
  }
  return result;
}
