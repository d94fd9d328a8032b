/*
 * Turns the handler's edit and restart notifications and the editor's size reports into text
 * lines, keeping each in arrival order and echoing it to an optional stream. The constructor
 * registers the object as observer of both the handler and the editor host, and the destructor
 * clears both registrations, so events reach it only while it lives. Titles come from the
 * controller on every event through a scan of all its parameters, and an id the controller does
 * not know falls back to its number in brackets.
 */
#include "tools/EditorTranscript.h"

#include "platform/vst3sdk/StringConvert.h"

#include <cstdio>
#include <ostream>

namespace corvelhost
{

namespace
{
// Index n names flag bit 1 << n, and RestartFlagNames relies on that order, so entries must not be
// reordered or skipped.
constexpr const char* kRestartFlagNames[] = {
    "ReloadComponent",   "IoChanged",          "ParamValuesChanged",   "LatencyChanged",
    "ParamTitlesChanged", "MidiCCAssignmentChanged", "NoteExpressionChanged", "IoTitlesChanged",
    "PrefetchableSupportChanged", "RoutingInfoChanged", "KeyswitchChanged", "ParamIDMappingChanged",
};
// Bits at and above this count are printed in hex as unknown.
constexpr int kNamedRestartFlags = sizeof(kRestartFlagNames) / sizeof(kRestartFlagNames[0]);

// The parameter's title, looked up each time: the plug-in may rename parameters at run time.
bool FindTitle(vst3::IEditController* controller, vst3::ParamID id, std::string& title)
{
  // A linear scan where the first parameter whose id matches wins; a zero or negative count finds
  // nothing.
  const vst3::int32 count = controller->getParameterCount();
  for (vst3::int32 i = 0; i < count; ++i)
  {
    vst3::ParameterInfo info{};
    if (controller->getParameterInfo(i, &info) == vst3::kResultOk && info.id == id)
    {
      // At most 128 UTF-16 units of the fixed title field are converted.
      title = vst3::Utf16ToUtf8(info.title, 128);
      return true;
    }
  }
  return false;
}
} // namespace

std::string ParameterTitle(vst3::IEditController* controller, vst3::ParamID id)
{
  std::string title;
  // An unknown id 42 gives [42], while a known parameter gives its title in quotes, e.g. "Slope".
  if (!FindTitle(controller, id, title)) return "[" + std::to_string(id) + "]";
  return "\"" + title + "\"";
}

std::string EditLine(vst3::IEditController* controller, vst3::ParamID id, vst3::ParamValue normalized)
{
  char number[64];
  std::string title;
  if (!FindTitle(controller, id, title))
  {
    // With no such parameter the controller has nothing to convert, so the normalised value is
    // printed as given, e.g. edit [7] = 0.5 (normalised; …).
    std::snprintf(number, sizeof(number), "%g", normalized);
    return "edit [" + std::to_string(id) + "] = " + number + " (normalised; the plug-in has no such parameter)";
  }
  // The controller's own conversion gives the plain value, and %g keeps six significant digits,
  // e.g. 62.5.
  std::snprintf(number, sizeof(number), "%g", controller->normalizedParamToPlain(id, normalized));
  return "edit \"" + title + "\" = " + number;
}

std::string RestartFlagNames(vst3::int32 flags)
{
  if (flags == 0) return "(no flags)";
  std::string names;
  // Unsigned, so the masks also cover the sign bit of a negative flags value.
  const auto bits = static_cast<vst3::uint32>(flags);
  for (int bit = 0; bit < kNamedRestartFlags; ++bit)
    if (bits & (1u << bit)) names += (names.empty() ? "" : "|") + std::string(kRestartFlagNames[bit]);
  // With 12 names the mask is 0xfff, so flags 0x1008 give LatencyChanged|0x1000.
  const vst3::uint32 unknown = bits & ~((1u << kNamedRestartFlags) - 1);
  if (unknown)
  {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%x", unknown);
    names += (names.empty() ? "" : "|") + std::string(hex);
  }
  return names;
}

EditorTranscript::EditorTranscript(vst3::IEditController* controller, ComponentHandler& handler, EditorHost& editor,
                                   std::ostream* echo)
    : mController(controller), mHandler(handler), mEditor(editor), mEcho(echo)
{
  // The handler and editor must outlive this object, since the destructor calls both.
  mHandler.SetObserver(this);
  mEditor.SetObserver(this);
}

EditorTranscript::~EditorTranscript()
{
  // Cleared so neither calls into a destroyed transcript.
  mHandler.SetObserver(nullptr);
  mEditor.SetObserver(nullptr);
}

std::vector<std::string> EditorTranscript::TakeLines()
{
  std::vector<std::string> lines;
  // The swap hands over the stored lines without copying and leaves mLines empty.
  lines.swap(mLines);
  return lines;
}

void EditorTranscript::OnEdit(const ComponentHandler::Edit& edit)
{
  switch (edit.kind)
  {
  case ComponentHandler::Edit::kBegin:
    Add("begin " + ParameterTitle(mController, edit.id));
    break;
  case ComponentHandler::Edit::kPerform:
    Add(EditLine(mController, edit.id, edit.value));
    break;
  case ComponentHandler::Edit::kEnd:
    Add("end " + ParameterTitle(mController, edit.id));
    break;
  }
}

void EditorTranscript::OnRestart(vst3::int32 flags)
{
  Add("restart " + RestartFlagNames(flags));
}

void EditorTranscript::OnViewSize(int width, int height)
{
  Add("view " + std::to_string(width) + "x" + std::to_string(height));
}

void EditorTranscript::Add(std::string line)
{
  // std::endl flushes, so a watcher sees each line as it happens, before it is stored.
  if (mEcho) *mEcho << line << std::endl;
  mLines.push_back(std::move(line));
}

} // namespace corvelhost
