#pragma once
// The three font files the editor ships, opened with FreeType and handed to Cairo as font faces.
// Text is drawn from these files only, never from the system's font lookup, so the artwork looks
// the same on every build machine.
#include <cairo.h>
#include <string>

namespace corvelres
{

enum class FontId
{
  Roboto,     // Roboto-Regular.ttf: labels, option texts, the manual's body
  DejaVu,     // DejaVuSans.ttf: the editor's value text, figures on the scales
  DejaVuBold, // DejaVuSans-Bold.ttf: the product name, headings
};

// The file name of a font inside a resource folder.
const char* FontFileName(FontId id);

class FontSet
{
public:
  FontSet() = default;
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;
  // Releases the faces and Cairo's font caches before FreeType, which owns the faces' data.
  ~FontSet();

  // Opens the three files from folder; false with the reason when one is missing or unreadable.
  bool Load(const std::string& folder, std::string& error);

  cairo_font_face_t* Face(FontId id) const { return mFaces[static_cast<int>(id)]; }

private:
  void* mLibrary = nullptr; // FT_Library, kept opaque so that users need no FreeType headers
  cairo_font_face_t* mFaces[3] = {};
};

} // namespace corvelres
