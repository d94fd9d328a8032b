#include "update/OwnModulePin.h"

#include <dlfcn.h>
#include <link.h>

bool KeepOwnModuleMapped()
{
  static const bool kept = []
  {
    Dl_info info{};
    link_map* map = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&KeepOwnModuleMapped), &info, reinterpret_cast<void**>(&map),
                RTLD_DL_LINKMAP) == 0 ||
        !map)
      return false;
    // The program's own link map has an empty name, and the program is never unloaded.
    if (!map->l_name || !*map->l_name) return true;
    // The module is loaded already: NOLOAD only marks it. The name is the one the module was
    // loaded under, so it matches even when the host gave a relative path. The handle is kept on
    // purpose: the module is to stay.
    return dlopen(map->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
  }();
  return kept;
}
