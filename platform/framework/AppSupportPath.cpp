#include "platform/framework/AppSupportPath.h"

#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string HomeFolder()
{
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  const passwd* entry = getpwuid(getuid());
  if (entry && entry->pw_dir && entry->pw_dir[0] == '/') return entry->pw_dir;
  return "";
}

// Creates every missing folder of an absolute path, like mkdir -p.
void CreateFolders(const std::string& path)
{
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return;
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1))
  {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return;
    if (slash == std::string::npos) return;
  }
}

std::string WithoutTrailingSlashes(std::string path)
{
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}
} // namespace

std::string AppSupportPath()
{
  std::string path;
  // The XDG rules say a relative path in the variable is invalid and must be ignored.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/')
    path = dataHome;
  else
  {
    const std::string home = HomeFolder();
    if (home.empty()) return "";
    path = home + "/.local/share";
  }
  path = WithoutTrailingSlashes(path);
  CreateFolders(path);
  return path;
}
