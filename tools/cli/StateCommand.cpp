// corvel-host state save BUNDLE FILE [--set NAME=VALUE ...]
// corvel-host state load BUNDLE FILE
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/StateIO.h"
#include "tools/cli/Commands.h"

#include <cstdio>
#include <ostream>

namespace corvelhost::cli
{

namespace
{
// The usage text shared by the save, load and dispatch error paths.
constexpr char kUsage[] = "usage: corvel-host state save BUNDLE FILE [--set NAME=VALUE ...]\n"
                          "       corvel-host state load BUNDLE FILE\n";

// Lists every parameter from DescribeParameters(0). For each one it reads the controller's
// normalised value and converts it to a plain value. It then prints the id, the title, the
// plug-in's own display text for that value, and the plain and normalised numbers.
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
  // args starts after "save": args[0] is BUNDLE and args[1] is FILE.
  if (args.size() < 2)
  {
    context.err << kUsage;
    return kExitUsage;
  }
  std::vector<std::string> assignments;
  // Only "--set VALUE" pairs are accepted after FILE. A trailing "--set" with no value falls
  // through to the else branch and is reported as an unexpected argument.
  for (size_t i = 2; i < args.size(); ++i)
  {
    if (args[i] == "--set" && i + 1 < args.size())
      assignments.push_back(args[++i]);
    else
    {
      context.err << "corvel-host: unexpected argument \"" << args[i] << "\"\n" << kUsage;
      return kExitUsage;
    }
  }

  std::string error;
  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(args[0], context.options.hostName, error);
  if (!plugin)
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  // Values set as a host's own editor sets them; the state is saved from them.
  for (const std::string& text : assignments)
  {
    ParameterAssignment assignment;
    // The first failing assignment ends the command before any state is saved, so FILE is left
    // untouched.
    if (!ApplyParameterAssignment(plugin->Instance(), text, assignment, error))
    {
      context.err << "corvel-host state: " << error << "\n";
      return kExitUsage;
    }
  }
  std::vector<uint8_t> bytes;
  // The state is serialised in memory first, and the file is written only when that succeeds.
  // error holds the message of whichever step failed.
  if (!SaveComponentState(plugin->Instance(), bytes, error) || !WriteFileBytes(args[1], bytes, error))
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
  // The file is read before the bundle is loaded, so an unreadable file fails without loading the
  // plug-in.
  if (!ReadFileBytes(args[1], bytes, error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(args[0], context.options.hostName, error);
  if (!plugin)
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  if (!LoadComponentState(plugin->Instance(), bytes, error))
  {
    context.err << "corvel-host: " << error << "\n";
    return kExitFailure;
  }
  context.out << "Loaded " << bytes.size() << " bytes of component state from " << args[1] << "\n";
  context.out << "Parameters:\n";
  // Printed after the state is loaded, so the listed values are the restored ones.
  PrintParameters(context.out, plugin->Instance());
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
  // Drops the subcommand name, so RunSave and RunLoad see BUNDLE as args[0].
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (args[0] == "save") return RunSave(context, rest);
  if (args[0] == "load") return RunLoad(context, rest);
  context.err << "corvel-host: unknown state command \"" << args[0] << "\"\n" << kUsage;
  return kExitUsage;
}

} // namespace corvelhost::cli
