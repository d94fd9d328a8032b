#include "core/CorvelV2.h"

#include "core/HostIdentification.h"
#include "core/PluginConfig.h"

#include <cstdlib>
#include <ctime>
#include <string>

// Construction order matters: the parameters are defined only after the settings are read, the
// DSP is set up only after the parameters hold their defaults, and the editor scale is taken only
// after the default preset file had its say.
CorvelV2::CorvelV2(const InstanceInfo& info)
    // 1. The plug-in base creates the fifteen host parameters (not yet defined) and the preset slot,
    //    reports a latency of 0 and starts the 20 ms idle timer.
    : PlugVST3Binding(info, MakePluginConfig()),
      // 2. The mixins' data starts empty (their member initialisers); the preset mixins are handed
      //    the plug-in.
      IXMLPreset(static_cast<IPlugVST3&>(*this)), IExtSerializer(*this, static_cast<IXMLPreset&>(*this))
// 3. Own members take the defaults of their initialisers, the mutex is ready.
{
  // 4. The two "ZD" filter banks were constructed, first then second (members).
  // 5. Menu-only parameters: none yet, mMenuParamBaseId -1 (member initialisers); the preset lists
  //    start empty with their "Init" record named "empty".
  // 6.
  mPlug = this;
  InitDataFolders();
  // 7. Presets are appended and the state uses the preset parameter list from here on.
  mAppendPresets = true;
  mStateParamList = kPresetParamList;
  // 8. "HasUI" = 0 in "plugin.ini" clears the has-editor flag; the host is still offered the editor.
  if (ReadIniInt("GUI", "HasUI", 1) == 0) SetHasUI(false);
  // 9. The random generator is seeded from the processor clock.
  std::srand(static_cast<unsigned>(std::clock()));
  // 10.
  mLastSampleRate = GetSampleRate();
  mLastBlockSize = GetBlockSize();
  mAboutRequested.store(false, std::memory_order_relaxed);
  mUpdateCheckRequested.store(false, std::memory_order_relaxed);
  mClipLedUpdate.store(false, std::memory_order_relaxed);
  // 11.
  InitParameters();
  // 12.
  InitDSP();
  // 13. The default preset file, when one exists, replaces the "Init" values (without notifying
  //     the handler: initialisation hands every parameter to it later).
  LoadDefaultPreset(std::string(mPresetFolder), false, false, nullptr);
  // 14.
  mGUIScale = GetParam(kGUIScale)->Value();
  // 15. Seam for the editor: the editor factory and the layout function are stored in the plug-in
  //     base's two editor slots.
}

CorvelV2::~CorvelV2()
{
  // 1. The FFT tilt engine releases its buffers and its convolution engine.
  mTiltEngine.reset();
  // 2. Menu-only parameters, each with its display texts and shape.
  mMenuParams.clear();
  // 3. The preset lists, then the menu list's storage.
  mPresetLists.Clear();
  mMenuParams.shrink_to_fit();
  // 4.-8. Members and bases go in reverse order of declaration: the filter banks (second, then
  //       first), the dry delay buffers (second, then first), the mutex, the mixins' strings and
  //       last the plug-in base.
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
