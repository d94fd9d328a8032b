#pragma once
// One plug-in as a host holds it: the loaded module (with the host's context handed to its
// factory), an initialised instance of its audio module class, the host application with its run
// loop, and the component handler the instance talks to. Everything goes in the right order when
// this goes: the instance first, then the factory's context, then the module.
#include "tools/ComponentHandler.h"
#include "tools/HostApplication.h"
#include "tools/PluginInstance.h"
#include "tools/Vst3Module.h"

#include <memory>
#include <string>

namespace corvelhost
{

class HostedPlugin
{
public:
  // Loads the bundle and creates and initialises one instance; null with the reason in error.
  static std::unique_ptr<HostedPlugin> Load(const std::string& bundlePath, const std::string& hostName,
                                            std::string& error);
  ~HostedPlugin();
  HostedPlugin(const HostedPlugin&) = delete;
  HostedPlugin& operator=(const HostedPlugin&) = delete;

  PluginInstance& Instance() { return *mInstance; }
  HostApplication& Host() { return mHost; }
  ComponentHandler& Handler() { return mHandler; }
  Vst3Module& Module() { return *mModule; }

private:
  explicit HostedPlugin(const std::string& hostName) : mHost(hostName) {}

  HostApplication mHost;
  ComponentHandler mHandler;
  std::unique_ptr<Vst3Module> mModule;
  std::unique_ptr<PluginInstance> mInstance;
};

} // namespace corvelhost
