/*
 * Opens the three font files with FreeType and wraps each FT_Face in a Cairo font face. Each
 * face's FT_Done_Face is attached as Cairo user data, so the FreeType face lives until Cairo
 * releases the last reference. The FT_Library is created on the first Load and reused by later
 * calls. The destructor releases the faces, then Cairo's caches, then the library.
 */
#include "resources/common/FontSet.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace corvelres
{

namespace
{

// Only the key's address identifies the user data; its contents are never read.
const cairo_user_data_key_t kFreeTypeFaceKey = {};

void ReleaseFreeTypeFace(void* face)
{
  FT_Done_Face(static_cast<FT_Face>(face));
}

} // namespace

const char* FontFileName(FontId id)
{
  switch (id)
  {
  case FontId::Roboto:
    return "Roboto-Regular.ttf";
  case FontId::DejaVu:
    return "DejaVuSans.ttf";
  case FontId::DejaVuBold:
    return "DejaVuSans-Bold.ttf";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

FontSet::~FontSet()
{
  // This drops only our reference; Cairo's caches may still hold the face.
  for (cairo_font_face_t*& face : mFaces)
  {
    if (face) cairo_font_face_destroy(face);
    face = nullptr;
  }
  // Cairo keeps recently used scaled fonts, and with them our faces, in a cache; emptying it runs
  // the faces' release functions while the FreeType library they belong to still exists.
  cairo_debug_reset_static_data();
  if (mLibrary) FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

bool FontSet::Load(const std::string& folder, std::string& error)
{
  FT_Library library = static_cast<FT_Library>(mLibrary);
  // A second Load reuses the library from the first.
  if (!library)
  {
    if (FT_Init_FreeType(&library) != 0)
    {
      error = "FreeType could not be initialised";
      return false;
    }
    mLibrary = library;
  }
  for (FontId id : {FontId::Roboto, FontId::DejaVu, FontId::DejaVuBold})
  {
    const std::string path = folder + "/" + FontFileName(id);
    FT_Face face = nullptr;
    // Index 0 opens the first face in the file.
    if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
    {
      error = "cannot open the font file " + path;
      // Faces already loaded by this call stay in their slots.
      return false;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // Once the user data is attached, destroying the Cairo face also frees the FT_Face. If
    // attaching fails, nothing is attached, so both are freed by hand.
    if (cairo_font_face_set_user_data(cairoFace, &kFreeTypeFaceKey, face, ReleaseFreeTypeFace) !=
        CAIRO_STATUS_SUCCESS)
    {
      cairo_font_face_destroy(cairoFace);
      FT_Done_Face(face);
      error = "cannot hand the font file " + path + " to Cairo";
      return false;
    }
    // Slots are indexed by the enum's value, 0 to 2, matching mFaces' three entries.
    cairo_font_face_t*& slot = mFaces[static_cast<int>(id)];
    // A repeated Load releases the face it replaces.
    if (slot) cairo_font_face_destroy(slot);
    slot = cairoFace;
  }
  return true;
}

} // namespace corvelres
