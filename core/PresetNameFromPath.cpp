#include "core/PresetNameFromPath.h"

std::string PresetNameFromPath(const std::string& path)
{
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  // A name that begins with its only dot (".ovs") has no extension to drop.
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  if (name.size() > kMaxPresetNameLength) name.resize(kMaxPresetNameLength);
  return name;
}
