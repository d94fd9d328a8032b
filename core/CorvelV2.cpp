#include "core/CorvelV2.h"

#include "core/HostIdentification.h"
#include "core/PluginConfig.h"

#include <cstdlib>
#include <ctime>
#include <string>

// Construction order matters: the parameters are defined only after the settings are read, the
// DSP is set up only after the parameters hold their defaults, and the editor scale is taken only
// after the default preset file had its say.
CorvelV2::CorvelV2(const InstanceInfo& info, const CorvelV2EditorEntry& editor)
    // The plug-in base first: it creates the fifteen host parameters (not defined yet) and the
    // preset slot, reports a latency of 0 and starts the 20 ms idle timer. Everything below works
    // on what it made.
    : PlugVST3Binding(info, MakePluginConfig()),
      // The preset mixins are handed the plug-in they read and write; their own data starts empty
      // (member initialisers).
      IXMLPreset(static_cast<IPlugVST3&>(*this)), IExtSerializer(*this, static_cast<IXMLPreset&>(*this))
// Our own members then take the defaults of their initialisers: the mutex is ready, the two "ZD"
// filter banks are built (first, then second), there are no menu-only parameters yet
// (mMenuParamBaseId -1), and the preset lists start empty with their "Init" record named "empty".
{
  // The data folders before anything that reads from them: "plugin.ini" just below, the default
  // preset file at the end. The paths mixin is told its plug-in before it lays them out.
  mPlug = this;
  InitDataFolders();
  // Before the parameters are defined: the "Init" preset they make is appended as a slot of its
  // own, and from here on the state carries the preset parameter list.
  mAppendPresets = true;
  mStateParamList = kPresetParamList;
  // "HasUI" = 0 in "plugin.ini" clears the has-editor flag; the host is still offered the editor.
  if (ReadIniInt("GUI", "HasUI", 1) == 0) SetHasUI(false);
  // The C library's random generator is seeded from the processor clock, so that instances do not
  // draw the same numbers.
  std::srand(static_cast<unsigned>(std::clock()));
  // The DSP is designed for the rate and block size the base starts with; the requests the idle
  // handler serves (About, update check, clip indicator) start cleared.
  mLastSampleRate = GetSampleRate();
  mLastBlockSize = GetBlockSize();
  mAboutRequested.store(false, std::memory_order_relaxed);
  mUpdateCheckRequested.store(false, std::memory_order_relaxed);
  mClipLedUpdate.store(false, std::memory_order_relaxed);
  // The parameters take the members' defaults and make the "Init" preset from them; the DSP is set
  // up from those values.
  InitParameters();
  InitDSP();
  // The default preset file, when one exists, replaces the "Init" values (without notifying the
  // handler: initialisation hands every parameter to it later).
  LoadDefaultPreset(std::string(mPresetFolder), false, false, nullptr);
  // The editor scale follows "GUI Scale" as the default preset left it.
  mGUIScale = GetParam(kGUIScale)->Value();
  // Last, the editor's factory and layout: the base calls them each time a host opens the editor,
  // which is never before the object is complete.
  if (editor.createGraphics && editor.layout)
  {
    SetEditorFunctions([this, create = editor.createGraphics] { return create(*this); },
                       [this, layout = editor.layout](IGraphics* graphics) { layout(*this, graphics); });
  }
}

CorvelV2::~CorvelV2()
{
  // The FFT tilt engine first, with its buffers and its convolution engine.
  mTiltEngine.reset();
  // Then the menu-only parameters, each with its display texts and shape; the preset lists; and the
  // menu list's own storage.
  mMenuParams.clear();
  mPresetLists.Clear();
  mMenuParams.shrink_to_fit();
  // The rest goes in reverse order of declaration: the filter banks (second, then first), the dry
  // delay buffers (second, then first), the mutex, the mixins' strings and last the plug-in base,
  // which stops its idle timer.
}

bool CorvelV2::SerializeState(IByteChunk& chunk) const
{
  return WriteStateChunk(chunk);
}

int CorvelV2::UnserializeState(const IByteChunk& chunk, int startPos)
{
  return ReadStateChunk(chunk, startPos);
}

void CorvelV2::OnUIOpen()
{
  for (int i = 0; i < NParams(); ++i)
  {
    const IParam* param = GetParam(i);
    SendParameterValueFromDelegate(i, param->ToNormalized(param->Value()), true);
  }
  mUIOpen = true;
}

void CorvelV2::OnUIClose()
{
  mUIOpen = false;
}

int CorvelV2::IdentifyHost(const char* hostName)
{
  return LookUpHost(hostName);
}

const IParam* CorvelV2::GetMenuParam(int position) const
{
  return (position >= 0 && position < NMenuParams()) ? mMenuParams[position].get() : nullptr;
}

IParam* CorvelV2::GetMenuParam(int position)
{
  return (position >= 0 && position < NMenuParams()) ? mMenuParams[position].get() : nullptr;
}
