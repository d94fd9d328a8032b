// corvel-host info BUNDLE
#include "tools/FactoryInspector.h"
#include "tools/HostApplication.h"
#include "tools/PluginInstance.h"
#include "tools/Vst3Module.h"
#include "tools/cli/Commands.h"

#include <chrono>
#include <ostream>

namespace corvelhost::cli
{

namespace
{
// Category texts that FindClass matches: the first picks the processor class instantiated below,
// the second the class whose compatibility text is printed when present.
const char* kAudioModuleCategory = "Audio Module Class";
const char* kCompatibilityCategory = "Plugin Compatibility Class";

// Prints the factory fields, then each class in factory order with the index the factory gives it.
void PrintFactory(std::ostream& out, const FactoryDescription& factory)
{
  out << "Factory\n";
  out << "  Vendor: " << factory.vendor << "\n";
  out << "  URL: " << factory.url << "\n";
  out << "  E-Mail: " << factory.email << "\n";
  out << "  Flags: " << factory.flags << "\n";
  out << "Classes: " << factory.classes.size() << "\n";
  for (const ClassDescription& desc : factory.classes)
  {
    out << "  [" << desc.index << "] " << desc.category << "\n";
    out << "    Name: " << desc.name << "\n";
    out << "    Class ID: " << desc.cidText << "\n";
    out << "    Sub-categories: " << desc.subCategories << "\n";
    out << "    Vendor: " << desc.vendor << "\n";
    out << "    Version: " << desc.version << "\n";
    out << "    SDK version: " << desc.sdkVersion << "\n";
    out << "    Class flags: " << desc.classFlags << "\n";
    out << "    Cardinality: " << desc.cardinality << "\n";
  }
}

std::string FlagsText(vst3::int32 flags)
{
  std::string text;
  // Joins words with single spaces; for example kCanAutomate with kIsList gives "automatable
  // list", and none of the listed flags gives "none".
  auto add = [&text](const char* word) { text += text.empty() ? word : std::string(" ") + word; };
  if (flags & vst3::ParameterInfo::kCanAutomate) add("automatable");
  if (flags & vst3::ParameterInfo::kIsReadOnly) add("read-only");
  if (flags & vst3::ParameterInfo::kIsList) add("list");
  if (flags & vst3::ParameterInfo::kIsHidden) add("hidden");
  if (flags & vst3::ParameterInfo::kIsBypass) add("bypass");
  return text.empty() ? "none" : text;
}

void PrintInstance(std::ostream& out, const PluginInstance& instance)
{
  const std::vector<BusDescription> buses = instance.DescribeBuses();
  out << "Buses: " << buses.size() << "\n";
  for (const BusDescription& bus : buses)
  {
    // Any direction but input prints as Output and any bus type but main as aux; the
    // default-active note appears only when that flag is set.
    out << "  " << (bus.direction == vst3::kInput ? "Input" : "Output") << " bus " << bus.index << ": \""
        << bus.name << "\", " << bus.info.channelCount << " channel(s), "
        << (bus.info.busType == vst3::kMain ? "main" : "aux")
        << ((bus.info.flags & vst3::BusInfo::kDefaultActive) ? ", active by default" : "") << ", arrangement "
        << ArrangementText(bus.arrangement) << "\n";
  }

  const std::vector<ParamDescription> params = instance.DescribeParameters();
  out << "Parameters: " << params.size() << "\n";
  for (const ParamDescription& param : params)
  {
    out << "  [" << param.info.id << "] \"" << param.title << "\"";
    if (!param.units.empty()) out << " (" << param.units << ")";
    out << ": " << param.minPlain << " to " << param.maxPlain << ", default " << param.defaultPlain << " \""
        << param.defaultText << "\", steps " << param.info.stepCount << ", flags "
        << FlagsText(param.info.flags) << "\n";
    // Step texts appear only for parameters that have them, numbered from 0 by their position in
    // the list.
    if (!param.stepTexts.empty())
    {
      out << "      texts:";
      for (size_t k = 0; k < param.stepTexts.size(); ++k)
        out << (k == 0 ? " " : ", ") << k << "=\"" << param.stepTexts[k].second << "\"";
      out << "\n";
    }
  }
  // Read after the idle ticks in RunInfo, so a latency the plug-in reports through its timer is
  // included.
  out << "Latency: " << instance.Processor()->getLatencySamples() << " samples\n";
  out << "Tail: " << instance.Processor()->getTailSamples() << " samples\n";
}
} // namespace

int RunInfo(CommandContext& context, const std::vector<std::string>& args)
{
  if (args.size() != 1)
  {
    context.err << "usage: corvel-host info BUNDLE\n";
    return kExitUsage;
  }
  std::string error;
  // Declared before the module, so it is destroyed after it; the instance in the inner block goes
  // before both.
  HostApplication host(context.options.hostName);
  std::unique_ptr<Vst3Module> module = Vst3Module::Load(args[0], error);
  if (!module)
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  // Hosts hand the factory their context before they create anything.
  auto factory3 = vst3::InterfacePtr<vst3::IPluginFactory3>::Query(module->Factory());
  // Only factories offering IPluginFactory3 get the context; others are described without it.
  if (factory3) factory3->setHostContext(host.Context());

  FactoryDescription factory;
  if (!DescribeFactory(module->Factory(), factory, error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  context.out << "Module: " << module->LibraryPath() << "\n";
  PrintFactory(context.out, factory);

  // A failed compatibility read is reported but does not stop the command: the rest still prints
  // and the exit code becomes 1 at the end.
  int status = kExitOk;
  if (const ClassDescription* compat = FindClass(factory, kCompatibilityCategory))
  {
    std::string json;
    if (ReadCompatibilityJSON(module->Factory(), *compat, json, error))
      context.out << "Compatibility JSON: " << json << "\n";
    else
    {
      context.err << "corvel-host: " << error << "\n";
      status = kExitFailure;
    }
  }

  // Without an audio module class the command fails, even if the compatibility text was printed.
  const ClassDescription* audio = FindClass(factory, kAudioModuleCategory);
  if (!audio)
  {
    context.err << "corvel-host: the module has no audio module class\n";
    return kExitFailure;
  }
  {
    std::unique_ptr<PluginInstance> instance = PluginInstance::Create(module->Factory(), audio->cid, error);
    if (!instance)
    {
      context.err << "corvel-host: " << error << "\n";
      return kExitFailure;
    }
    context.out << "Instance of \"" << audio->name << "\" (host name offered: \"" << context.options.hostName
                << "\")\n";
    const vst3::tresult result = instance->Initialize(host.Context());
    if (result != vst3::kResultOk)
    {
      context.err << "corvel-host: initialize failed with result " << result << "\n";
      return kExitFailure;
    }
    // Two ticks of the plug-in's idle timer, which reports its latency to the host.
    host.RunTicks(2, std::chrono::seconds(10));
    PrintInstance(context.out, *instance);
  }
  if (factory3) factory3->setHostContext(nullptr);
  return status;
}

} // namespace corvelhost::cli
