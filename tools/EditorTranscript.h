#pragma once
// What a user sees of an editor session on the host's side, one line per event as it happens:
//   begin "Slope"              a gesture starts (beginEdit): the user took hold of the control
//   edit "Slope" = 62.5        every value the plug-in reports with performEdit (title, plain value)
//   end "Slope"                the gesture ends (endEdit)
//   restart LatencyChanged     every restart request, its flags by name
//   view 840x800               the view's size, on opening and after every resize
// The editor command prints these lines; tests read them from Lines().
#include "tools/ComponentHandler.h"
#include "tools/EditorHost.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace corvelhost
{

class EditorTranscript final : public ComponentHandler::Observer, public EditorHost::Observer
{
public:
  // Listens to the handler and the editor until it goes; echo (optional) gets each line as it comes.
  EditorTranscript(vst3::IEditController* controller, ComponentHandler& handler, EditorHost& editor,
                   std::ostream* echo = nullptr);
  ~EditorTranscript();
  EditorTranscript(const EditorTranscript&) = delete;
  EditorTranscript& operator=(const EditorTranscript&) = delete;

  const std::vector<std::string>& Lines() const { return mLines; }
  // The lines so far, leaving none behind (so that a test can look at one action's lines at a time).
  std::vector<std::string> TakeLines();

  void OnEdit(const ComponentHandler::Edit& edit) override;
  void OnRestart(vst3::int32 flags) override;
  void OnViewSize(int width, int height) override;

private:
  void Add(std::string line);

  vst3::IEditController* mController;
  ComponentHandler& mHandler;
  EditorHost& mEditor;
  std::ostream* mEcho;
  std::vector<std::string> mLines;
};

// A parameter as the lines name it: its title in quotes, or its id in brackets when the plug-in
// has no such parameter.
std::string ParameterTitle(vst3::IEditController* controller, vst3::ParamID id);
// The line for a value the plug-in reported, e.g. edit "Slope" = 62.5.
std::string EditLine(vst3::IEditController* controller, vst3::ParamID id, vst3::ParamValue normalized);
// "LatencyChanged|ParamValuesChanged"-style names of restart flags (unknown bits in hex).
std::string RestartFlagNames(vst3::int32 flags);

} // namespace corvelhost
