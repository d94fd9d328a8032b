#include "tools/cli/Commands.h"

namespace corvelhost::cli
{

const std::vector<Command>& AllCommands()
{
  static const std::vector<Command> commands = {
      {"info", "BUNDLE", "print the factory, classes, compatibility text, buses, parameters and latency",
       RunInfo},
      {"state", "save BUNDLE FILE [--set NAME=VALUE ...] | load BUNDLE FILE",
       "save the component state to FILE, or load it from FILE and print the parameters", RunState},
  };
  return commands;
}

} // namespace corvelhost::cli
