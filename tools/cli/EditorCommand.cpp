// corvel-host editor BUNDLE [--scale S] [--set NAME=VALUE ...] [ACTIONS ...] [--snapshot OUT.png]
#include "tools/EditorHost.h"
#include "tools/EditorTranscript.h"
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/cli/Commands.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <sstream>

namespace corvelhost::cli
{

namespace
{
constexpr char kUsage[] =
    "usage: corvel-host editor BUNDLE [--scale S] [--set NAME=VALUE ...] [ACTIONS ...] [--snapshot OUT.png]\n"
    "ACTIONS, done in order, with X,Y in editor units at scale 1:\n"
    "  --click X,Y  --double-click X,Y  --drag X,Y,DX,DY  --wheel X,Y,DELTA  --hover X,Y\n"
    "  --key TEXT (or a key name: Return, Escape, BackSpace, Tab, Delete, Up, Down, Left, Right, Home, End)\n"
    "  --idle N (N ticks of 20 ms)\n"
    "  --mod shift|ctrl holds that key during the next pointer action\n";

// More notches or ticks than this are surely a typing mistake (100 000 ticks are over half an hour).
constexpr int kMaxNotches = 1000;
constexpr int kMaxIdleTicks = 100000;

struct EditorAction
{
  enum Kind
  {
    kClick,
    kDoubleClick,
    kDrag,
    kWheel,
    kHover,
    kKey,
    kIdle,
  } kind;
  std::vector<double> numbers; // X,Y[,DX,DY | ,DELTA] or N
  std::string text;
  unsigned modifiers = kNoModifier;
};

struct EditorCommandLine
{
  std::string bundle;
  std::vector<std::string> assignments; // in command-line order; --scale S is "GUI Scale=S"
  std::vector<EditorAction> actions;
  std::string snapshotPath;
};

struct PointerOption
{
  const char* name;
  EditorAction::Kind kind;
  int numbers;
  const char* shape;
};
constexpr PointerOption kPointerOptions[] = {
    {"--click", EditorAction::kClick, 2, "X,Y"},
    {"--double-click", EditorAction::kDoubleClick, 2, "X,Y"},
    {"--drag", EditorAction::kDrag, 4, "X,Y,DX,DY"},
    {"--wheel", EditorAction::kWheel, 3, "X,Y,DELTA"},
    {"--hover", EditorAction::kHover, 2, "X,Y"},
};

bool ParseNumber(const std::string& text, double& value)
{
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && errno == 0 && *end == '\0' && std::isfinite(value);
}

bool ParseWhole(const std::string& text, long lowest, long highest, long& value)
{
  char* end = nullptr;
  errno = 0;
  value = std::strtol(text.c_str(), &end, 10);
  return !text.empty() && errno == 0 && *end == '\0' && value >= lowest && value <= highest;
}

// "X,Y,..." into exactly count numbers.
bool ParseNumbers(const std::string& text, int count, std::vector<double>& numbers)
{
  numbers.clear();
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ','))
  {
    double value = 0.0;
    if (!ParseNumber(part, value)) return false;
    numbers.push_back(value);
  }
  return static_cast<int>(numbers.size()) == count && text.back() != ',';
}

bool ParseCommandLine(const std::vector<std::string>& args, EditorCommandLine& line, std::string& problem)
{
  std::vector<std::string> positional;
  unsigned pendingModifiers = kNoModifier;
  for (size_t i = 0; i < args.size(); ++i)
  {
    const std::string& arg = args[i];
    if (arg.rfind("--", 0) != 0)
    {
      positional.push_back(arg);
      continue;
    }
    if (i + 1 >= args.size())
    {
      problem = arg.size() > 2 ? arg + " needs a value" : "unknown option \"" + arg + "\"";
      return false;
    }
    const std::string& value = args[i + 1];
    const PointerOption* pointer = nullptr;
    for (const PointerOption& option : kPointerOptions)
      if (arg == option.name) pointer = &option;

    if (pointer)
    {
      EditorAction action{pointer->kind, {}, {}, pendingModifiers};
      if (!ParseNumbers(value, pointer->numbers, action.numbers))
      {
        problem = arg + " takes " + pointer->shape + " (numbers), not \"" + value + "\"";
        return false;
      }
      if (action.kind == EditorAction::kWheel)
      {
        const double delta = action.numbers[2];
        if (delta != std::floor(delta) || delta == 0.0 || std::fabs(delta) > kMaxNotches)
        {
          problem = "DELTA of --wheel is a whole number of notches from -1000 to 1000 other than 0, not \"" +
                    value + "\"";
          return false;
        }
      }
      line.actions.push_back(action);
      pendingModifiers = kNoModifier;
    }
    else if (arg == "--mod")
    {
      if (value == "shift")
        pendingModifiers |= kShift;
      else if (value == "ctrl")
        pendingModifiers |= kControl;
      else
      {
        problem = "--mod takes shift or ctrl, not \"" + value + "\"";
        return false;
      }
    }
    else if (arg == "--key")
    {
      if (value.empty())
      {
        problem = "--key needs a text to type";
        return false;
      }
      line.actions.push_back({EditorAction::kKey, {}, value, kNoModifier});
    }
    else if (arg == "--idle")
    {
      long ticks = 0;
      if (!ParseWhole(value, 0, kMaxIdleTicks, ticks))
      {
        problem = "--idle takes a number of 20 ms ticks from 0 to 100000, not \"" + value + "\"";
        return false;
      }
      line.actions.push_back({EditorAction::kIdle, {static_cast<double>(ticks)}, {}, kNoModifier});
    }
    else if (arg == "--scale")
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
    else
    {
      problem = "unknown option \"" + arg + "\"";
      return false;
    }
    ++i;
  }
  if (pendingModifiers != kNoModifier)
  {
    problem = "--mod must come before a pointer action (--click, --double-click, --drag, --wheel, --hover)";
    return false;
  }
  if (positional.size() != 1)
  {
    problem = positional.empty() ? "BUNDLE is needed" : "unexpected argument \"" + positional[1] + "\"";
    return false;
  }
  line.bundle = positional[0];
  return true;
}

bool Perform(EditorHost& editor, const EditorAction& action, std::string& error)
{
  const std::vector<double>& n = action.numbers;
  switch (action.kind)
  {
  case EditorAction::kClick:
    return editor.Click(n[0], n[1], action.modifiers, error);
  case EditorAction::kDoubleClick:
    return editor.DoubleClick(n[0], n[1], action.modifiers, error);
  case EditorAction::kDrag:
    return editor.Drag(n[0], n[1], n[2], n[3], action.modifiers, error);
  case EditorAction::kWheel:
    return editor.Wheel(n[0], n[1], static_cast<int>(n[2]), action.modifiers, error);
  case EditorAction::kHover:
    return editor.Hover(n[0], n[1], action.modifiers, error);
  case EditorAction::kKey:
    return editor.Key(action.text, error);
  case EditorAction::kIdle:
    editor.Idle(static_cast<int>(n[0]));
    return true;
  }
  return false;
}

int Usage(CommandContext& context, const std::string& problem)
{
  context.err << "corvel-host editor: " << problem << "\n" << kUsage;
  return kExitUsage;
}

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
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display)
    return Fail(context, "DISPLAY is not set: the editor needs an X server (a desktop, or Xvfb for a virtual one)");

  std::unique_ptr<HostedPlugin> plugin = HostedPlugin::Load(line.bundle, context.options.hostName, error);
  if (!plugin) return Fail(context, error);
  // Values set as a host's generic parameter editor sets them, before the view opens.
  for (const std::string& text : line.assignments)
  {
    ParameterAssignment assignment;
    if (!ApplyParameterAssignment(plugin->Instance(), text, assignment, error)) return Usage(context, error);
    context.out << "Set \"" << assignment.name << "\" to " << assignment.display << "\n";
  }

  vst3::IEditController* controller = plugin->Instance().Controller();
  EditorHost editor(plugin->Host());
  EditorTranscript transcript(controller, plugin->Handler(), editor, &context.out);
  if (!editor.Open(controller, error)) return Fail(context, error);
  for (const EditorAction& action : line.actions)
    if (!Perform(editor, action, error))
    {
      std::string closeError;
      editor.Close(closeError);
      return Fail(context, error, kExitUsage);
    }
  if (!line.snapshotPath.empty())
  {
    WindowImage image;
    if (!editor.Snapshot(image, error) || !WritePng(image, line.snapshotPath, error))
    {
      std::string closeError;
      editor.Close(closeError);
      return Fail(context, error);
    }
    context.out << "snapshot " << image.width << "x" << image.height << " written to " << line.snapshotPath << "\n";
  }
  if (!editor.Close(error)) return Fail(context, error);
  return kExitOk;
}

} // namespace corvelhost::cli
