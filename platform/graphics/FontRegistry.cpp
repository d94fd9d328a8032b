#include "platform/graphics/FontRegistry.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>

namespace FontRegistry
{
namespace
{
class Registry
{
public:
  ~Registry()
  {
    for (auto& entry : mFaces)
      if (entry.second) cairo_font_face_destroy(entry.second);
  }

  cairo_font_face_t* FaceForFile(const std::string& path)
  {
    std::lock_guard<std::mutex> lock(mMutex);
    auto found = mFaces.find(path);
    if (found != mFaces.end()) return found->second;
    cairo_font_face_t* face = MakeFace(path);
    mFaces.emplace(path, face);
    return face;
  }

private:
  static cairo_font_face_t* MakeFace(const std::string& path)
  {
    // A pattern that names the file (and its first face) directly: Cairo opens it with its own
    // FreeType library; nothing is matched against installed fonts.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
    FcPatternDestroy(pattern);
    if (cairo_font_face_status(face) != CAIRO_STATUS_SUCCESS)
    {
      cairo_font_face_destroy(face);
      return nullptr;
    }
    // Cairo opens the file lazily: a face that cannot render is no font.
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, 12.0, 12.0);
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_scaled_font_t* probe = cairo_scaled_font_create(face, &size, &identity, options);
    const bool usable = cairo_scaled_font_status(probe) == CAIRO_STATUS_SUCCESS;
    cairo_scaled_font_destroy(probe);
    cairo_font_options_destroy(options);
    if (usable) return face;
    cairo_font_face_destroy(face);
    return nullptr;
  }

  std::mutex mMutex;
  std::map<std::string, cairo_font_face_t*> mFaces; // null entries remember files that failed
};

Registry& TheRegistry()
{
  static Registry registry;
  return registry;
}
} // namespace

cairo_font_face_t* FaceForFile(const std::string& path)
{
  return TheRegistry().FaceForFile(path);
}

} // namespace FontRegistry
