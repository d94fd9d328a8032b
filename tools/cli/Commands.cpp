#include "tools/cli/Commands.h"

namespace corvelhost::cli
{

const std::vector<Command>& AllCommands()
{
  static const std::vector<Command> commands = {
      {"info", "BUNDLE", "print the factory, classes, compatibility text, buses, parameters and latency",
       RunInfo},
  };
  return commands;
}

} // namespace corvelhost::cli
