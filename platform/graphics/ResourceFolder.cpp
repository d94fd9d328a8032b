#include "platform/graphics/ResourceFolder.h"

#include <dlfcn.h>

std::string BundleResourceFolder()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&BundleResourceFolder), &info) == 0 || !info.dli_fname) return "";
  const std::string module = info.dli_fname;
  const size_t slash = module.find_last_of('/');
  if (slash == std::string::npos) return "../Resources";
  // The module sits in the architecture folder; Resources is its sibling.
  return module.substr(0, slash) + "/../Resources";
}
