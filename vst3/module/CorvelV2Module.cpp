// The exported entry points of the CorvelV2 bundle; everything else in the module is hidden.
#include "vst3/ModuleFactory.h"

extern "C"
{

  __attribute__((visibility("default"))) vst3::IPluginFactory* GetPluginFactory()
  {
    return GetModuleFactory();
  }

  // Linux hosts call these around the module's life; the library handle is not needed here.
  __attribute__((visibility("default"))) bool ModuleEntry(void*)
  {
    return true;
  }

  __attribute__((visibility("default"))) bool ModuleExit()
  {
    return true;
  }

} // extern "C"
