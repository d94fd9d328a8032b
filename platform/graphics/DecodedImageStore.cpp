/*
 * Keeps one decoded surface per path in a function-local store behind a mutex. Acquire hands out
 * extra references, and a reference count of one shows that no caller still holds a file.
 */
#include "platform/graphics/DecodedImageStore.h"

#include <map>
#include <mutex>

namespace
{
struct Entry
{
  cairo_surface_t* surface; // the store's own reference
  int resolution;
};

struct Store
{
  std::mutex mutex;
  std::map<std::string, Entry> entries;
  int decodes = 0;

  ~Store()
  {
    for (auto& [path, entry] : entries)
      cairo_surface_destroy(entry.surface);
  }

  // Drops the files of other resolutions that only the store still holds.
  void EvictUnusedExcept(int resolution)
  {
    for (auto it = entries.begin(); it != entries.end();)
    {
      // Only the store's own reference is left; files of the resolution just decoded stay even
      // then.
      const bool unused = cairo_surface_get_reference_count(it->second.surface) == 1;
      if (unused && it->second.resolution != resolution)
      {
        cairo_surface_destroy(it->second.surface);
        it = entries.erase(it);
      }
      else
        ++it;
    }
  }
};

Store& TheStore()
{
  static Store store;
  return store;
}
} // namespace

namespace DecodedImageStore
{

cairo_surface_t* Acquire(const std::string& path, int resolution)
{
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  auto found = store.entries.find(path);
  // A hit returns the kept pixels with a new reference for the caller, whatever resolution is
  // passed.
  if (found != store.entries.end()) return cairo_surface_reference(found->second.surface);

  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  // cairo reports a failed read through an error surface rather than null, so the status is
  // checked and that surface is released.
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
  {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  ++store.decodes;
  store.EvictUnusedExcept(resolution);
  store.entries.emplace(path, Entry{surface, resolution});
  return cairo_surface_reference(surface);
}

int DecodeCount()
{
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.decodes;
}

bool IsKept(const std::string& path)
{
  Store& store = TheStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  return store.entries.count(path) != 0;
}

} // namespace DecodedImageStore
