#include "platform/graphics/GraphicsLibraries.h"

#include <cairo.h>
#include <dlfcn.h>

void KeepGraphicsLibrariesLoaded()
{
  static bool kept = false;
  if (kept) return;
  kept = true;
  Dl_info info{};
  if (dladdr(reinterpret_cast<const void*>(&cairo_create), &info) == 0 || !info.dli_fname) return;
  // Marks the already loaded library as never to be unloaded; its own dependencies stay with it.
  // The reference taken here is never given back.
  dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
