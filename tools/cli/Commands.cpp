/*
 * Holds the single table of subcommands, built once on the first call as a function-local static;
 * main searches it by name and the usage text lists it in this order. Each row gives the name, its
 * argument synopsis, a one-line summary and the function that runs it.
 */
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
      {"editor", "BUNDLE [--scale S] [--set NAME=VALUE ...] [ACTIONS ...] [--snapshot OUT.png]",
       "open the plug-in's editor in an X window (needs DISPLAY) and do ACTIONS in order, X,Y in editor "
       "units at scale 1: --click X,Y, --double-click X,Y, --drag X,Y,DX,DY[,absolute], --wheel X,Y,DELTA, "
       "--hover X,Y (each after --mod shift|ctrl to hold that key), --key TEXT (or Return, Escape, ... by "
       "name), --idle N (waits for N ticks of the plug-in's 20 ms timer); print each edit, restart request "
       "and view size; --scale sets \"GUI Scale\" first; --snapshot writes the window as PNG",
       RunEditor},
  };
  // The table lives until the program ends, so the returned reference and the name strings in it
  // stay valid for every caller.
  return commands;
}

} // namespace corvelhost::cli
