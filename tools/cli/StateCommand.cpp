// corvel-host state save BUNDLE FILE [--set NAME=VALUE ...]
// corvel-host state load BUNDLE FILE
#include "platform/vst3sdk/StringConvert.h"
#include "tools/FactoryInspector.h"
#include "tools/HostApplication.h"
#include "tools/PluginInstance.h"
#include "tools/StateIO.h"
#include "tools/Vst3Module.h"
#include "tools/cli/Commands.h"

#include <cstdio>
#include <ostream>

namespace corvelhost::cli
{

namespace
{
constexpr char kUsage[] = "usage: corvel-host state save BUNDLE FILE [--set NAME=VALUE ...]\n"
                          "       corvel-host state load BUNDLE FILE\n";

// The bundle loaded, one instance of its audio module class created and initialised.
struct LoadedPlugin
{
  HostApplication host;
  std::unique_ptr<Vst3Module> module;
  vst3::InterfacePtr<vst3::IPluginFactory3> factory3;
  std::unique_ptr<PluginInstance> instance;

  explicit LoadedPlugin(const std::string& hostName) : host(hostName) {}
  ~LoadedPlugin()
  {
    instance.reset();
    if (factory3) factory3->setHostContext(nullptr);
  }
  LoadedPlugin(const LoadedPlugin&) = delete;
  LoadedPlugin& operator=(const LoadedPlugin&) = delete;

  bool Open(const std::string& bundlePath, std::string& error)
  {
    module = Vst3Module::Load(bundlePath, error);
    if (!module) return false;
    factory3 = vst3::InterfacePtr<vst3::IPluginFactory3>::Query(module->Factory());
    if (factory3) factory3->setHostContext(host.Context());
    FactoryDescription factory;
    if (!DescribeFactory(module->Factory(), factory, error)) return false;
    const ClassDescription* audio = FindClass(factory, "Audio Module Class");
    if (!audio)
    {
      error = "the module has no audio module class";
      return false;
    }
    instance = PluginInstance::Create(module->Factory(), audio->cid, error);
    if (!instance) return false;
    const vst3::tresult result = instance->Initialize(host.Context());
    if (result != vst3::kResultOk)
    {
      error = "initialize failed with result " + std::to_string(result);
      return false;
    }
    return true;
  }
};

void PrintParameters(std::ostream& out, const PluginInstance& instance)
{
  for (const ParamDescription& param : instance.DescribeParameters(0))
  {
    const double normalized = instance.Controller()->getParamNormalized(param.info.id);
    const double plain = instance.Controller()->normalizedParamToPlain(param.info.id, normalized);
    char numbers[96];
    std::snprintf(numbers, sizeof(numbers), "%g (normalised %.6f)", plain, normalized);
    out << "  [" << param.info.id << "] \"" << param.title << "\" = \""
        << instance.ParamText(param.info.id, normalized) << "\", " << numbers << "\n";
  }
}

int RunSave(CommandContext& context, const std::vector<std::string>& args)
{
  if (args.size() < 2)
  {
    context.err << kUsage;
    return kExitUsage;
  }
  std::vector<std::string> assignments;
  for (size_t i = 2; i < args.size(); ++i)
  {
    if (args[i] == "--set" && i + 1 < args.size())
      assignments.push_back(args[++i]);
    else if (args[i].rfind("--set=", 0) == 0)
      assignments.push_back(args[i].substr(6));
    else
    {
      context.err << "corvel-host: unexpected argument \"" << args[i] << "\"\n" << kUsage;
      return kExitUsage;
    }
  }

  std::string error;
  LoadedPlugin plugin(context.options.hostName);
  if (!plugin.Open(args[0], error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  for (const std::string& assignment : assignments)
    if (!ApplyParamAssignment(*plugin.instance, assignment, error))
    {
      context.err << "corvel-host: " << error << "\n";
      return kExitUsage;
    }
  std::vector<uint8_t> bytes;
  if (!SaveComponentState(*plugin.instance, bytes, error) || !WriteFileBytes(args[1], bytes, error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  context.out << "Saved " << bytes.size() << " bytes of component state to " << args[1] << "\n";
  return kExitOk;
}

int RunLoad(CommandContext& context, const std::vector<std::string>& args)
{
  if (args.size() != 2)
  {
    context.err << kUsage;
    return kExitUsage;
  }
  std::string error;
  std::vector<uint8_t> bytes;
  if (!ReadFileBytes(args[1], bytes, error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  LoadedPlugin plugin(context.options.hostName);
  if (!plugin.Open(args[0], error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  if (!LoadComponentState(*plugin.instance, bytes, error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  context.out << "Loaded " << bytes.size() << " bytes of component state from " << args[1] << "\n";
  context.out << "Parameters:\n";
  PrintParameters(context.out, *plugin.instance);
  return kExitOk;
}
} // namespace

int RunState(CommandContext& context, const std::vector<std::string>& args)
{
  if (args.empty())
  {
    context.err << kUsage;
    return kExitUsage;
  }
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "save") return RunSave(context, rest);
  if (args[0] == "load") return RunLoad(context, rest);
  context.err << "corvel-host: unknown state command \"" << args[0] << "\"\n" << kUsage;
  return kExitUsage;
}

} // namespace corvelhost::cli
