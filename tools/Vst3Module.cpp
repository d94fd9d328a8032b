/*
 * Finds, opens and sets up a VST 3 module library, and tears it down in reverse order. Load turns
 * a bundle folder into its .so path, opens it with dlopen and looks up the three exported entry
 * points. It then calls ModuleEntry and takes the factory. The destructor undoes only the steps
 * that succeeded, so each early return in Load can simply drop the half-built object.
 */
#include "tools/Vst3Module.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/utsname.h>

namespace corvelhost
{

std::string Vst3Module::ModulePathForBundle(const std::string& bundlePath)
{
  std::string folder = bundlePath;
  // Trailing slashes are stripped but a lone "/" is kept, so "/x/Gain.vst3/" and "/x/Gain.vst3"
  // give the same folder.
  while (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  const size_t slash = folder.find_last_of('/');
  std::string stem = slash == std::string::npos ? folder : folder.substr(slash + 1);
  const std::string extension = ".vst3";
  // The stem loses ".vst3" only when something comes before it: "Gain.vst3" gives "Gain", while a
  // folder named just ".vst3" keeps its name.
  if (stem.size() > extension.size() &&
      stem.compare(stem.size() - extension.size(), extension.size(), extension) == 0)
    stem.resize(stem.size() - extension.size());
  struct utsname machine = {};
  // uname supplies the machine name, for example "aarch64", which gives Contents/aarch64-linux/.
  // If the call fails, x86_64 is assumed.
  const std::string arch = uname(&machine) == 0 ? machine.machine : "x86_64";
  return folder + "/Contents/" + arch + "-linux/" + stem + ".so";
}

std::unique_ptr<Vst3Module> Vst3Module::Load(const std::string& bundlePath, std::string& error)
{
  struct stat info = {};
  if (stat(bundlePath.c_str(), &info) != 0)
  {
    error = "no such bundle: " + bundlePath;
    return nullptr;
  }
  std::unique_ptr<Vst3Module> module(new Vst3Module());
  // A path that is not a folder is taken as the library file itself.
  module->mLibraryPath = S_ISDIR(info.st_mode) ? ModulePathForBundle(bundlePath) : bundlePath;

  module->mHandle = dlopen(module->mLibraryPath.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!module->mHandle)
  {
    const char* reason = dlerror();
    error = "cannot open " + module->mLibraryPath + ": " + (reason ? reason : "unknown reason");
    return nullptr;
  }
  auto entry = reinterpret_cast<ModuleEntryFn>(dlsym(module->mHandle, "ModuleEntry"));
  module->mModuleExit = reinterpret_cast<ModuleExitFn>(dlsym(module->mHandle, "ModuleExit"));
  module->mGetFactory = reinterpret_cast<GetFactoryFn>(dlsym(module->mHandle, "GetPluginFactory"));
  if (!entry || !module->mModuleExit || !module->mGetFactory)
  {
    error = "the module does not export GetPluginFactory, ModuleEntry and ModuleExit";
    return nullptr;
  }
  if (!entry(module->mHandle))
  {
    error = "ModuleEntry refused to load";
    return nullptr;
  }
  // This is set only after ModuleEntry succeeds, so the destructor calls ModuleExit only for a
  // module that was entered.
  module->mEntered = true;
  module->mFactory = module->mGetFactory();
  if (!module->mFactory)
  {
    error = "GetPluginFactory returned no factory";
    return nullptr;
  }
  return module;
}

Vst3Module::~Vst3Module()
{
  // The factory is released and ModuleExit is called while the library is still open, because both
  // run code that lives in it; dlclose comes last.
  if (mFactory) mFactory->release();
  if (mEntered && mModuleExit) mModuleExit();
  if (mHandle) dlclose(mHandle);
}

} // namespace corvelhost
