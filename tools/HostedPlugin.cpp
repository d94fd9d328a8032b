/*
 * Builds a hosted plug-in in steps, each of which can fail with its reason in error: load the
 * module, hand the factory the host context, find the audio module class, create and initialise an
 * instance, then connect the component handler. On any failure the half-built object is dropped,
 * and its destructor copes with whichever parts exist by then.
 */
#include "tools/HostedPlugin.h"

#include "tools/FactoryInspector.h"

namespace corvelhost
{

namespace
{
const char* const kAudioModuleCategory = "Audio Module Class";

// Only a factory that answers for IPluginFactory3 gets the context; any other factory is left
// alone.
void SetFactoryContext(Vst3Module& module, vst3::FUnknown* context)
{
  auto factory3 = vst3::InterfacePtr<vst3::IPluginFactory3>::Query(module.Factory());
  if (factory3) factory3->setHostContext(context);
}
} // namespace

std::unique_ptr<HostedPlugin> HostedPlugin::Load(const std::string& bundlePath, const std::string& hostName,
                                                 std::string& error)
{
  std::unique_ptr<HostedPlugin> plugin(new HostedPlugin(hostName));
  plugin->mModule = Vst3Module::Load(bundlePath, error);
  if (!plugin->mModule) return nullptr;
  // Hosts hand the factory their context before they create anything.
  SetFactoryContext(*plugin->mModule, plugin->mHost.Context());
  FactoryDescription factory;
  if (!DescribeFactory(plugin->mModule->Factory(), factory, error)) return nullptr;
  const ClassDescription* audio = FindClass(factory, kAudioModuleCategory);
  if (!audio)
  {
    error = "the module has no audio module class";
    return nullptr;
  }
  plugin->mInstance = PluginInstance::Create(plugin->mModule->Factory(), audio->cid, error);
  if (!plugin->mInstance) return nullptr;
  const vst3::tresult result = plugin->mInstance->Initialize(plugin->mHost.Context());
  if (result != vst3::kResultOk)
  {
    error = "initialize failed with result " + std::to_string(result);
    return nullptr;
  }
  plugin->mInstance->Controller()->setComponentHandler(&plugin->mHandler);
  return plugin;
}

HostedPlugin::~HostedPlugin()
{
  // The instance goes before the module that created it. mModule may be null here when Load failed
  // early, so clearing the factory context is guarded.
  mInstance.reset();
  if (mModule) SetFactoryContext(*mModule, nullptr);
  mModule.reset();
}

} // namespace corvelhost
