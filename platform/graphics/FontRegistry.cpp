#include "platform/graphics/FontRegistry.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <map>
#include <mutex>

namespace FontRegistry
{
namespace
{
struct Registry
{
  std::mutex mutex;
  FT_Library library = nullptr;
  bool libraryFailed = false;
  std::map<std::string, cairo_font_face_t*> faces; // null entries remember files that failed
};

// Never destroyed (see the header): the registry stays reachable until the process ends.
Registry& TheRegistry()
{
  static Registry* registry = new Registry;
  return *registry;
}

const cairo_user_data_key_t kFaceKey = {};

void DoneFace(void* face)
{
  FT_Done_Face(static_cast<FT_Face>(face));
}
} // namespace

cairo_font_face_t* FaceForFile(const std::string& path)
{
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  auto found = registry.faces.find(path);
  if (found != registry.faces.end()) return found->second;

  cairo_font_face_t* result = nullptr;
  if (!registry.library && !registry.libraryFailed && FT_Init_FreeType(&registry.library) != 0)
    registry.libraryFailed = true;
  FT_Face face = nullptr;
  if (registry.library && FT_New_Face(registry.library, path.c_str(), 0, &face) == 0)
  {
    result = cairo_ft_font_face_create_for_ft_face(face, 0);
    if (cairo_font_face_status(result) != CAIRO_STATUS_SUCCESS ||
        cairo_font_face_set_user_data(result, &kFaceKey, face, DoneFace) != CAIRO_STATUS_SUCCESS)
    {
      cairo_font_face_destroy(result);
      FT_Done_Face(face);
      result = nullptr;
    }
  }
  registry.faces.emplace(path, result);
  return result;
}

} // namespace FontRegistry
