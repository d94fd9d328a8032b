#include "tools/cli/Commands.h"

namespace corvelhost::cli
{

const std::vector<Command>& AllCommands()
{
  static const std::vector<Command> commands = {
      {"info", "BUNDLE", "print the factory, classes, compatibility text, buses, parameters and latency",
       RunInfo},
      {"render", "BUNDLE IN.wav OUT.wav [--preset FILE] [--set NAME=VALUE ...] [--block N] [--rate R]",
       "process an audio file through the plug-in; --preset restores a state saved with \"state save\" "
       "first; NAME is a parameter's name, VALUE one of its value texts or a number; the output is "
       "latency-compensated, 32-bit float WAV",
       RunRender},
      {"demo", "BUNDLE", "render a test signal in each filter mode and print the measured tilt and latency",
       RunDemo},
      {"state", "save BUNDLE FILE [--set NAME=VALUE ...] | load BUNDLE FILE",
       "save the component state to FILE, or load it from FILE and print the parameters", RunState},
  };
  return commands;
}

} // namespace corvelhost::cli
