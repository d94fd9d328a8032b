#pragma once
// Pieces shared by the fuzz targets: a private data folder, a plug-in created the way a host
// creates it, and the checks that must hold after any input and after the reset that follows it.
#include "core/CorvelV2.h"
#include "vst3/ClassIds.h"
#include "vst3/ModuleFactory.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace corvelfuzz
{

// Points XDG_DATA_HOME at a private temporary folder unless the caller chose one.
inline void UsePrivateDataHome()
{
  if (std::getenv("XDG_DATA_HOME")) return;
  static char path[] = "/tmp/corvel-fuzz-XXXXXX";
  if (mkdtemp(path)) setenv("XDG_DATA_HOME", path, 1);
}

// Stops the run when the plug-in holds a value outside a parameter's range.
inline void CheckParameters(const CorvelV2& plug)
{
  for (int i = 0; i < plug.NParams(); ++i)
  {
    const IParam* param = plug.GetParam(i);
    const double value = param->Value();
    if (std::isnan(value) || value < param->GetMin() || value > param->GetMax()) __builtin_trap();
  }
}

// Every parameter's value, in index order.
inline std::vector<double> ParameterValues(const CorvelV2& plug)
{
  std::vector<double> values;
  for (int i = 0; i < plug.NParams(); ++i)
    values.push_back(plug.GetParam(i)->Value());
  return values;
}

// One plug-in serves every input of a run, so each input must leave nothing behind: after the
// default state is read back, the plug-in holds the default values and saves the very state it
// started with. Stops the run otherwise.
inline void CheckDefaultsAreBack(const CorvelV2& plug, const std::vector<double>& defaultValues,
                                 const std::vector<uint8_t>& savedState, const std::vector<uint8_t>& defaultState)
{
  if (ParameterValues(plug) != defaultValues || savedState != defaultState) __builtin_trap();
}

} // namespace corvelfuzz
