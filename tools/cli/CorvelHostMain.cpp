// corvel-host: a small VST 3 host for the CorvelV2 bundle.
//   corvel-host [--host-name NAME] COMMAND ARGS...
#include "tools/cli/Commands.h"

#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace
{
using namespace corvelhost::cli;

// Lists every command in table order, its usage on one line and its summary indented below; main
// writes it to stdout for --help and to stderr when the command line is wrong.
void PrintUsage(std::ostream& out)
{
  out << "usage: corvel-host [--host-name NAME] COMMAND ARGS...\n\n"
      << "Loads a VST 3 bundle and drives it through its binary interface, as a host does.\n\n"
      << "options:\n"
      << "  --host-name NAME  the application name offered to the plug-in (default \"corvel-host\")\n"
      << "  -h, --help        this text\n\n"
      << "commands:\n";
  for (const Command& command : AllCommands())
    out << "  " << command.name << " " << command.usage << "\n      " << command.summary << "\n";
}
} // namespace

int main(int argc, char** argv)
{
  GlobalOptions options;
  std::vector<std::string> args;
  // Global options are taken out wherever they appear, even after the command name, so an argument
  // spelled -h, --help or --host-name never reaches a command; all other arguments keep their
  // order.
  for (int i = 1; i < argc; ++i)
  {
    const std::string arg = argv[i];
    if (arg == "-h" || arg == "--help")
    {
      PrintUsage(std::cout);
      return kExitOk;
    }
    if (arg == "--host-name")
    {
      if (i + 1 >= argc)
      {
        std::cerr << "corvel-host: --host-name needs a value\n";
        return kExitUsage;
      }
      options.hostName = argv[++i];
    }
    else if (arg.rfind("--host-name=", 0) == 0)
      options.hostName = arg.substr(std::strlen("--host-name="));
    else
      args.push_back(arg);
  }
  if (args.empty())
  {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  // The first remaining argument names the command; the rest are handed to its Run function.
  const std::string name = args.front();
  args.erase(args.begin());
  for (const Command& command : AllCommands())
    if (name == command.name)
    {
      CommandContext context{options, std::cout, std::cerr};
      return command.run(context, args);
    }
  std::cerr << "corvel-host: unknown command \"" << name << "\"\n\n";
  PrintUsage(std::cerr);
  return kExitUsage;
}
