#pragma once
// Loads a VST 3 bundle the way Linux hosts do: NAME.vst3/Contents/x86_64-linux/NAME.so is opened,
// ModuleEntry is called with the library handle, and GetPluginFactory hands out the factory.
// Unloading releases the factory, calls ModuleExit and closes the library.
#include "platform/vst3sdk/IPluginFactory.h"

#include <memory>
#include <string>

namespace corvelhost
{

class Vst3Module
{
public:
  using GetFactoryFn = vst3::IPluginFactory* (*)();
  using ModuleEntryFn = bool (*)(void*);
  using ModuleExitFn = bool (*)();

  // bundlePath is a NAME.vst3 folder or the module file itself. On failure returns null and says
  // why in error.
  static std::unique_ptr<Vst3Module> Load(const std::string& bundlePath, std::string& error);

  ~Vst3Module();
  Vst3Module(const Vst3Module&) = delete;
  Vst3Module& operator=(const Vst3Module&) = delete;

  // The factory reference the module handed out when it was loaded (owned by this object).
  vst3::IPluginFactory* Factory() const { return mFactory; }
  // The exported factory function, for callers that manage references themselves.
  GetFactoryFn GetPluginFactoryFunction() const { return mGetFactory; }
  const std::string& LibraryPath() const { return mLibraryPath; }

  // The module file inside a bundle folder (NAME.vst3/Contents/<machine>-linux/NAME.so).
  static std::string ModulePathForBundle(const std::string& bundlePath);

private:
  Vst3Module() = default;

  void* mHandle = nullptr;
  std::string mLibraryPath;
  GetFactoryFn mGetFactory = nullptr;
  ModuleExitFn mModuleExit = nullptr;
  vst3::IPluginFactory* mFactory = nullptr;
  bool mEntered = false;
};

} // namespace corvelhost
