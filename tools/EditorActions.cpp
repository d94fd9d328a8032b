/*
 * Turns the editor command's option and value pairs into EditorAction entries, checking each
 * value's shape as it is added; Run then performs them in order through EditorHost or, for
 * --automate, the audio thread. A --mod only sets pending modifiers, which the next pointer action
 * takes and clears, and Complete reports any left over. --automate values are checked against the
 * plug-in's parameters only when run.
 */
#include "tools/EditorActions.h"

#include "tools/ParameterAssignment.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace corvelhost
{

namespace
{
// More notches or ticks than this are surely a typing mistake (100 000 ticks are over half an hour).
constexpr int kMaxNotches = 1000;
constexpr long kMaxIdleTicks = 100000;
// How long an automated value may wait for its block (generous: sanitizer builds on a loaded machine).
constexpr std::chrono::milliseconds kAutomationTimeout(10000);

// numbers is how many comma-separated numbers the value must hold, and shape is the form quoted in
// the error. For --drag the optional ",absolute" is stripped before counting.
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
    {"--drag", EditorAction::kDrag, 4, "X,Y,DX,DY[,absolute]"},
    {"--wheel", EditorAction::kWheel, 3, "X,Y,DELTA"},
    {"--hover", EditorAction::kHover, 2, "X,Y"},
};

const PointerOption* FindPointerOption(const std::string& option)
{
  for (const PointerOption& pointer : kPointerOptions)
    if (option == pointer.name) return &pointer;
  return nullptr;
}

// A value as the host's automation plays it: into the next block, through process() only.
bool Automate(AudioThread* audio, const std::string& assignment, std::string& error)
{
  // Checked first so the error names the missing thread; a null audio comes from the Run overload
  // that has none.
  if (!audio || !audio->IsRunning())
  {
    error = "--automate needs the host's audio thread, which is not running";
    return false;
  }
  ParameterAssignment parsed;
  if (!ParseParameterAssignment(audio->Instance(), assignment, parsed, error)) return false;
  audio->Automate(parsed.id, parsed.normalized);
  // Returns only after the block that carried the value went through process(); the 10000 ms
  // timeout shows as 10 s in the message.
  if (audio->WaitUntilProcessed(kAutomationTimeout)) return true;
  error = "the audio thread did not process the block with \"" + parsed.name + "\" within " +
          std::to_string(kAutomationTimeout.count() / 1000) + " s";
  return false;
}

bool ParseNumber(const std::string& text, double& value)
{
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  // All of the text must be one finite number: an empty text, trailing characters such as "3px",
  // an out-of-range value, inf and nan are all refused.
  return !text.empty() && errno == 0 && *end == '\0' && std::isfinite(value);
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
  // An empty part, as in "1,,2", fails in ParseNumber. getline drops a final empty part, so "1,2,"
  // is refused by the back() check. The size comparison comes first, so an empty text fails before
  // back() is read.
  return static_cast<int>(numbers.size()) == count && text.back() != ',';
}
} // namespace

bool EditorActionList::IsActionOption(const std::string& option)
{
  return FindPointerOption(option) || option == "--mod" || option == "--key" || option == "--idle" ||
         option == "--automate";
}

bool EditorActionList::Add(const std::string& option, const std::string& value, std::string& problem)
{
  if (const PointerOption* pointer = FindPointerOption(option))
  {
    // The action takes the modifiers of all --mod options since the last pointer action.
    EditorAction action{pointer->kind, {}, {}, mPendingModifiers};
    std::string numbers = value;
    // A drag made by a device that reports positions (a tablet, xdotool) rather than offsets.
    static const std::string kAbsolute = ",absolute";
    // The value must be longer than the suffix, so ",absolute" alone is not emptied;
    // "10,20,5,0,absolute" becomes "10,20,5,0" with absolute motion.
    if (action.kind == EditorAction::kDrag && numbers.size() > kAbsolute.size() &&
        numbers.compare(numbers.size() - kAbsolute.size(), kAbsolute.size(), kAbsolute) == 0)
    {
      numbers.resize(numbers.size() - kAbsolute.size());
      action.motion = PointerMotion::kAbsolute;
    }
    if (!ParseNumbers(numbers, pointer->numbers, action.numbers))
    {
      problem = option + " takes " + pointer->shape + " (numbers), not \"" + value + "\"";
      return false;
    }
    if (action.kind == EditorAction::kWheel)
    {
      const double delta = action.numbers[2];
      // DELTA must be whole, non-zero and at most 1000 either way: 2.5, 0 and 1001 are refused,
      // while -3 is taken.
      if (delta != std::floor(delta) || delta == 0.0 || std::fabs(delta) > kMaxNotches)
      {
        problem = "DELTA of --wheel is a whole number of notches from -1000 to 1000 other than 0, not \"" + value +
                  "\"";
        return false;
      }
    }
    mActions.push_back(action);
    mPendingModifiers = kNoModifier;
    return true;
  }
  if (option == "--mod")
  {
    // Several --mod options add up: shift then ctrl gives both.
    if (value == "shift")
      mPendingModifiers |= kShift;
    else if (value == "ctrl")
      mPendingModifiers |= kControl;
    else
    {
      problem = "--mod takes shift or ctrl, not \"" + value + "\"";
      return false;
    }
    return true;
  }
  if (option == "--key")
  {
    if (value.empty())
    {
      problem = "--key needs a text to type";
      return false;
    }
    // Keys take no modifiers and leave pending ones for the next pointer action.
    mActions.push_back({EditorAction::kKey, {}, value, kNoModifier});
    return true;
  }
  if (option == "--idle")
  {
    char* end = nullptr;
    errno = 0;
    const long ticks = std::strtol(value.c_str(), &end, 10);
    // Base 10 with nothing after the digits: "-1", "12abc" and 100001 are refused, while 0 is
    // taken.
    if (value.empty() || errno != 0 || *end != '\0' || ticks < 0 || ticks > kMaxIdleTicks)
    {
      problem = "--idle takes a number of 20 ms ticks from 0 to 100000, not \"" + value + "\"";
      return false;
    }
    // The tick count is kept as numbers[0]; Run turns it back into an int.
    mActions.push_back({EditorAction::kIdle, {static_cast<double>(ticks)}, {}, kNoModifier});
    return true;
  }
  if (option == "--automate")
  {
    // NAME and VALUE are checked against the plug-in's parameters when the action runs.
    if (value.find('=') == std::string::npos)
    {
      problem = "--automate takes NAME=VALUE, not \"" + value + "\"";
      return false;
    }
    mActions.push_back({EditorAction::kAutomate, {}, value, kNoModifier});
    return true;
  }
  problem = "\"" + option + "\" is not an editor action";
  return false;
}

bool EditorActionList::Add(const std::vector<std::string>& options, std::string& problem)
{
  for (size_t i = 0; i < options.size(); i += 2)
  {
    // An odd count leaves the last option without a value: for --click 1,2 --idle the error is
    // "--idle needs a value". Actions added before a failure stay in the list.
    if (i + 1 >= options.size())
    {
      problem = options[i] + " needs a value";
      return false;
    }
    if (!Add(options[i], options[i + 1], problem)) return false;
  }
  return true;
}

bool EditorActionList::Complete(std::string& problem) const
{
  if (mPendingModifiers == kNoModifier) return true;
  problem = "--mod must come before a pointer action (--click, --double-click, --drag, --wheel, --hover)";
  return false;
}

bool EditorActionList::Run(EditorHost& editor, AudioThread* audio, std::string& error) const
{
  for (const EditorAction& action : mActions)
  {
    // Add made sure each pointer action holds as many numbers as its kind reads here, and that
    // --idle holds one.
    const std::vector<double>& n = action.numbers;
    bool done = true;
    switch (action.kind)
    {
    case EditorAction::kClick:
      done = editor.Click(n[0], n[1], action.modifiers, error);
      break;
    case EditorAction::kDoubleClick:
      done = editor.DoubleClick(n[0], n[1], action.modifiers, error);
      break;
    case EditorAction::kDrag:
      done = editor.Drag(n[0], n[1], n[2], n[3], action.modifiers, error, action.motion);
      break;
    case EditorAction::kWheel:
      // The cast is exact, since Add took only whole deltas of at most 1000 in size.
      done = editor.Wheel(n[0], n[1], static_cast<int>(n[2]), action.modifiers, error);
      break;
    case EditorAction::kHover:
      done = editor.Hover(n[0], n[1], action.modifiers, error);
      break;
    case EditorAction::kKey:
      done = editor.Key(action.text, error);
      break;
    case EditorAction::kIdle:
      done = editor.Idle(static_cast<int>(n[0]), error);
      break;
    case EditorAction::kAutomate:
      done = Automate(audio, action.text, error);
      break;
    }
    // The failing call has put its reason in error.
    if (!done) return false;
  }
  return true;
}

} // namespace corvelhost
