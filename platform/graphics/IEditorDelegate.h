#pragma once
// The plug-in as its editor reaches it: parameters, the set-from-editor path that informs the host,
// and the parameter-change handler through which controls raise action ids. The plug-in base
// implements it; unit tests of the graphics layer use a small fake.
//
// Threads: main thread only, like the editor.
#include "platform/framework/IPlugConstants.h"

class IParam;

class IEditorDelegate
{
public:
  // The host parameter, or null for an index that names none.
  virtual IParam* GetParam(int paramIdx) = 0;
  virtual int NParams() const = 0;
  // The plug-in's parameter-change handler. Controls raise an action id (a pseudo parameter index
  // above the parameters) with (id, kParamSourceUI, -1).
  virtual void OnParamChange(int paramIdx, EParamSource source, int sampleOffset) = 0;
  // A value set in the editor: the parameter takes the normalised value, the host hears it as one
  // edit and, with callHandler, OnParamChange runs with kParamSourceUI.
  virtual void SetParameterValueFromUI(int paramIdx, double normalizedValue, bool callHandler) = 0;
  // A gesture of the user on the parameter starts and ends (a press until its release, a wheel
  // step, a choice from a menu, a typed value): the values set in between reach the host as one
  // gesture. Every Begin is followed by one End.
  virtual void BeginInformHostOfParamChangeFromUI(int paramIdx) = 0;
  virtual void EndInformHostOfParamChangeFromUI(int paramIdx) = 0;
  // Shows a value in the open editor's controls bound to the parameter (plain or normalised).
  virtual void SendParameterValueFromDelegate(int paramIdx, double value, bool normalized) = 0;

protected:
  ~IEditorDelegate() = default;
};
