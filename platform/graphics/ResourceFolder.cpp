#include "platform/graphics/ResourceFolder.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace
{
// The folder that holds this module, as an absolute path without links: the path the loader
// reports is the one the host passed to dlopen, which may be relative to the host's working
// folder at that moment.
std::string ResolveModuleFolder()
{
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&ResolveModuleFolder), &info) == 0 || !info.dli_fname) return "";
  const std::string module = info.dli_fname;
  const size_t slash = module.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : module.substr(0, slash);
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(folder.c_str(), nullptr), &std::free);
  if (resolved) return resolved.get();
  std::error_code ignored;
  return std::filesystem::absolute(folder, ignored).lexically_normal().string();
}

std::string ResolveResourceFolder()
{
  const std::string moduleFolder = ResolveModuleFolder();
  if (moduleFolder.empty()) return "";
  // The module sits in the architecture folder; Resources is its sibling.
  return (std::filesystem::path(moduleFolder).parent_path() / "Resources").string();
}

// Resolved once, while the module is being loaded: the host may change its working folder later.
const std::string kResourceFolder = ResolveResourceFolder();
} // namespace

std::string BundleResourceFolder()
{
  return kResourceFolder;
}
