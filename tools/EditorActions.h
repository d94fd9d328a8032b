#pragma once
// The ACTIONS of the editor command as a list: read from command-line options and their values,
// then done in order on an open editor. Tests use the same list to drive an editor the way the
// command line does.
//   --click X,Y  --double-click X,Y  --drag X,Y,DX,DY[,absolute]  --wheel X,Y,DELTA  --hover X,Y
//   --key TEXT   --idle N   --mod shift|ctrl (held during the next pointer action)
//   --automate NAME=VALUE (into the next block the host's audio thread processes)
#include "tools/AudioThread.h"
#include "tools/EditorHost.h"

#include <string>
#include <vector>

namespace corvelhost
{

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
    kAutomate,
  } kind;
  std::vector<double> numbers; // X,Y[,DX,DY | ,DELTA], or N
  std::string text;            // the text to type, or NAME=VALUE
  unsigned modifiers = kNoModifier;
  PointerMotion motion = PointerMotion::kRelative; // --drag: ",absolute" gives positions
};

class EditorActionList
{
public:
  // Whether option is one of the ACTIONS options (--mod included).
  static bool IsActionOption(const std::string& option);

  // Adds the action of one option and its value; false with the problem when the value does not fit.
  bool Add(const std::string& option, const std::string& value, std::string& problem);
  // Adds "--option value" pairs in order.
  bool Add(const std::vector<std::string>& options, std::string& problem);
  // False with the problem when a --mod is left without a pointer action to apply to.
  bool Complete(std::string& problem) const;

  const std::vector<EditorAction>& Actions() const { return mActions; }
  // Does every action in order; stops at the first that fails, with its reason in error.
  // --automate needs the host's audio thread: it returns once the block that carries the value
  // has been processed.
  bool Run(EditorHost& editor, std::string& error) const { return Run(editor, nullptr, error); }
  bool Run(EditorHost& editor, AudioThread* audio, std::string& error) const;

private:
  std::vector<EditorAction> mActions;
  unsigned mPendingModifiers = kNoModifier;
};

} // namespace corvelhost
