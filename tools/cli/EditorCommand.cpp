// corvel-host editor BUNDLE [--scale S] [--set NAME=VALUE ...] [ACTIONS ...] [--snapshot OUT.png]
#include "tools/AudioThread.h"
#include "tools/EditorActions.h"
#include "tools/EditorHost.h"
#include "tools/EditorTranscript.h"
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/cli/Commands.h"

#include <cstdlib>
#include <ostream>

namespace corvelhost::cli
{

namespace
{
constexpr char kUsage[] =
    "usage: corvel-host editor BUNDLE [--scale S] [--set NAME=VALUE ...] [ACTIONS ...] [--snapshot OUT.png]\n"
    "ACTIONS, done in order, with X,Y in editor units at scale 1:\n"
    "  --click X,Y  --double-click X,Y  --drag X,Y,DX,DY[,absolute]  --wheel X,Y,DELTA  --hover X,Y\n"
    "  (--drag moves by offsets as a mouse does; \",absolute\" gives positions, as a tablet or xdotool)\n"
    "  --key TEXT (or a key name: Return, Escape, BackSpace, Tab, Delete, Up, Down, Left, Right, Home, End)\n"
    "  --idle N (waits for N ticks of the plug-in's 20 ms timer)\n"
    "  --automate NAME=VALUE puts the value into the next block the host processes (not through the "
    "controller)\n"
    "  --mod shift|ctrl holds that key during the next pointer action\n";

// What ParseCommandLine gathers; none of it is applied until RunEditor has loaded the plug-in.
struct EditorCommandLine
{
  std::string bundle;
  std::vector<std::string> assignments; // in command-line order; --scale S is "GUI Scale=S"
  EditorActionList actions;
  std::string snapshotPath;
};

// The one argument not starting with -- is the bundle; every option takes the next argument as its
// value whatever it looks like, so in --set --click the --click is a value. Fails on a second bare
// argument, an unknown option or a missing value.
bool ParseCommandLine(const std::vector<std::string>& args, EditorCommandLine& line, std::string& problem)
{
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0)
    {
      if (!line.bundle.empty())
      {
        problem = "unexpected argument \"" + arg + "\"";
        return false;
      }
      line.bundle = arg;
      continue;
    }
    const bool known = EditorActionList::IsActionOption(arg) || arg == "--scale" || arg == "--set" ||
                       arg == "--snapshot";
    if (!known)
    {
      problem = "unknown option \"" + arg + "\"";
      return false;
    }
    if (i + 1 >= args.size())
    {
      problem = arg + " needs a value";
      return false;
    }
    const std::string& value = args[++i];
    // --scale becomes an ordinary assignment in the same list as --set, so if both name GUI Scale
    // their command-line order decides which value is written last.
    if (arg == "--scale")
      line.assignments.push_back("GUI Scale=" + value);
    else if (arg == "--set")
      line.assignments.push_back(value);
    else if (arg == "--snapshot")
    {
      if (!line.snapshotPath.empty())
      {
        problem = "--snapshot is given twice";
        return false;
      }
      if (value.empty())
      {
        problem = "--snapshot needs a file name";
        return false;
      }
      line.snapshotPath = value;
    }
    else if (!line.actions.Add(arg, value, problem))
      return false;
  }
  // The action list is checked before the bundle, so an unfinished action list is reported first.
  if (!line.actions.Complete(problem)) return false;
  if (line.bundle.empty())
  {
    problem = "BUNDLE is needed";
    return false;
  }
  return true;
}

// Usage errors print the reason and then the whole usage text, and exit with 2.
int Usage(CommandContext& context, const std::string& problem)
{
  context.err << "corvel-host editor: " << problem << "\n" << kUsage;
  return kExitUsage;
}

// Prints only the reason; exits 1 unless a code is given.
int Fail(CommandContext& context, const std::string& error, int code = kExitFailure)
{
  context.err << "corvel-host editor: " << error << "\n";
  return code;
}
} // namespace

int RunEditor(CommandContext& context, const std::vector<std::string>& args)
{
  EditorCommandLine line;
  std::string error;
  if (!ParseCommandLine(args, line, error)) return Usage(context, error);
  // Checked before loading the bundle, so without a display no plug-in is loaded at all.
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display)
    return Fail(context, "DISPLAY is not set: the editor needs an X server (a desktop, or Xvfb for a virtual one)");

  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(line.bundle, context.options.hostName, error);
  if (!plugin) return Fail(context, error);
  // Values set as a host's generic parameter editor sets them, before the view opens.
  for (const std::string& text : line.assignments)
  {
    ParameterAssignment assignment;
    // A bad NAME=VALUE counts as a command-line mistake and exits 2, even though the plug-in is
    // already loaded.
    if (!ApplyParameterAssignment(plugin->Instance(), text, assignment, error)) return Usage(context, error);
    context.out << "Set \"" << assignment.name << "\" to " << assignment.display << "\n";
  }

  // As in a DAW, audio is processed (silence) on a thread of its own while the editor is open.
  AudioThread audio(plugin->Instance());
  // Processing starts before the view opens and runs through the actions and the snapshot.
  if (audio.Start() != vst3::kResultOk) return Fail(context, "the plug-in did not start processing");

  vst3::IEditController* controller = plugin->Instance().Controller();
  EditorHost editor(plugin->Host());
  // Built before the view opens and given the output stream, where the edits, restart requests and
  // view sizes are printed.
  EditorTranscript transcript(controller, plugin->Handler(), editor, &context.out);
  if (!editor.Open(controller, error)) return Fail(context, error);
  std::string closeError;
  // An action the editor cannot do (a point outside it, a character no key types) is bad input.
  if (!line.actions.Run(editor, &audio, error))
  {
    // Each failure after Open closes the editor first; a close error there is dropped, so the
    // first error is the one reported.
    editor.Close(closeError);
    return Fail(context, error, kExitUsage);
  }
  if (!line.snapshotPath.empty())
  {
    WindowImage image;
    if (!editor.Snapshot(image, error) || !WritePng(image, line.snapshotPath, error))
    {
      editor.Close(closeError);
      return Fail(context, error);
    }
    context.out << "snapshot " << image.width << "x" << image.height << " written to " << line.snapshotPath << "\n";
  }
  // A close failure is reported only when everything before it succeeded.
  if (!editor.Close(closeError)) return Fail(context, closeError);
  return kExitOk;
}

} // namespace corvelhost::cli
