#pragma once
// The subcommands of corvel-host. To add one: write its Run function in a file of its own in this
// folder, declare it below, and add one row to the table in Commands.cpp. Global options (such as
// --host-name) are parsed before a command runs and reach it through the context.
#include <iosfwd>
#include <string>
#include <vector>

namespace corvelhost::cli
{

enum ExitCode
{
  kExitOk = 0,
  kExitFailure = 1, // the command ran and failed (bundle not loadable, plug-in refused, ...)
  kExitUsage = 2,   // the command line was wrong
};

struct GlobalOptions
{
  std::string hostName = "corvel-host"; // the application name the host offers to plug-ins
};

struct CommandContext
{
  const GlobalOptions& options;
  std::ostream& out;
  std::ostream& err;
};

using CommandFn = int (*)(CommandContext& context, const std::vector<std::string>& args);

struct Command
{
  const char* name;
  const char* usage; // arguments after the command name
  const char* summary;
  CommandFn run;
};

const std::vector<Command>& AllCommands();

// Prints the classes, class IDs, compatibility text, buses, parameters and latency of a bundle.
int RunInfo(CommandContext& context, const std::vector<std::string>& args);
// Processes an audio file through the bundle, with parameters set by name.
int RunRender(CommandContext& context, const std::vector<std::string>& args);
// Renders a test signal it makes itself in each filter mode and prints the measured tilt and the
// latency of each.
int RunDemo(CommandContext& context, const std::vector<std::string>& args);

// Saves a bundle's component state to a file (after setting parameters), or loads one and prints
// the parameters the plug-in then reports.
int RunState(CommandContext& context, const std::vector<std::string>& args);

// Opens the plug-in's editor in an X window, performs pointer and key actions through the X server,
// prints the edits, restart requests and view sizes the host gets, and can save the window as PNG.
int RunEditor(CommandContext& context, const std::vector<std::string>& args);

} // namespace corvelhost::cli
